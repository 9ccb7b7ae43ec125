#pragma once

#include <QStringList>

#include <functional>

// Stands in for the rules' "Continue?" box while it lives: gives every question the same
// answer and keeps the questions.
class QuestionAnswerer {
public:
    QuestionAnswerer();
    ~QuestionAnswerer();
    QuestionAnswerer(const QuestionAnswerer&) = delete;
    QuestionAnswerer& operator=(const QuestionAnswerer&) = delete;

    bool answer = false;
    QStringList asked;
    // Runs at each question, while the real box would be open.
    std::function<void()> whileAsking;
};
