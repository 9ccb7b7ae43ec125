#pragma once

#include <QStringList>

#include <functional>

// Stands in for the rules' "Continue?" box while it lives: gives every question the same
// answer, but for those it is told to continue past, and keeps the questions.
class QuestionAnswerer {
public:
    QuestionAnswerer();
    ~QuestionAnswerer();
    QuestionAnswerer(const QuestionAnswerer&) = delete;
    QuestionAnswerer& operator=(const QuestionAnswerer&) = delete;

    bool answer = false;
    // Questions answered "Continue" whatever `answer` says.
    QStringList continued;
    QStringList asked;
    // Runs at each question, while the real box would be open.
    std::function<void()> whileAsking;
};
