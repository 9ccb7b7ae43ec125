/*
 * While it lives, each continue question is recorded, whileAsking runs, then the answer is given;
 * destruction restores the real confirmation box.
 */
#include "question_answerer.h"

#include "logic/confirm.h"
#include "window/confirmation_box.h"

QuestionAnswerer::QuestionAnswerer() {
    tav::logic::setContinueAnswerer([this](const QString& message) {
        asked << message;
        if (whileAsking)
            whileAsking();
        return answer || continued.contains(message);
    });
}

QuestionAnswerer::~QuestionAnswerer() {
    installConfirmationBox();
}
