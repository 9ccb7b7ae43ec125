#include "gui/field_widget.h"

#include "gui/itavgui.h"

FieldWidget::FieldWidget(QWidget* parent) : QWidget(parent) {
    // Layouts never resize the board: its cells are 25 pixels each.
    setFixedSize(200, 200);
}

void FieldWidget::paintEvent(QPaintEvent*) {
    // Before the window has wired the drawing object there is nothing to draw.
    if (gui)
        gui->paint();
}
