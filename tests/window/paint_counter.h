#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events of the widget it filters: shows whether a paint really happened.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
