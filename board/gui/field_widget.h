#pragma once

#include <QPen>
#include <QWidget>

namespace tav::gui {
class ITAVGui;
}

// The board's place in the window: a fixed 200 x 200 widget that leaves all its drawing to
// the drawing object it points at.
class FieldWidget : public QWidget {
    Q_OBJECT

public:
    explicit FieldWidget(QWidget* parent = nullptr);

    // Translucent blue; 200 pixels wide, so one stroke of the widget's outline covers it all.
    QPen backgroundPen{QColor(0, 0, 255, 96), 200};
    // Not owned; set once both the widget and the drawing object exist.
    tav::gui::ITAVGui* gui = nullptr;

protected:
    void paintEvent(QPaintEvent*) override;
};
