/*
 * Draws each kind of cell into its painter's own 25 x 25 picture: first a white or dark grey
 * square, then a star, a number or a coloured disc on top. Each draw opens a QPainter on the
 * picture, and that painter finishes when draw returns, so the picture is ready for the caller as
 * soon as draw has returned.
 */
#include "gui/painters.h"

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRect>

namespace tav::gui {

namespace {

// With the default one-pixel pen the outline of this rectangle covers all 25 x 25 pixels.
void drawSquare(QPainter& painter, const QColor& color) {
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.drawRect(QRect(0, 0, 24, 24));
}

} // namespace

void QStarPainter::draw() {
    QPainter painter(&pixmap);
    drawSquare(painter, Qt::white);
    painter.setFont(QFont("Arial", 25));
    // Text is placed by its baseline, so a y of 31 lies below the picture's bottom edge at 24, and
    // whatever falls past that edge is cut off.
    painter.drawText(QPointF(6, 31), "*");
}

void QBlockPainter::draw() {
    QPainter painter(&pixmap);
    drawSquare(painter, Qt::darkGray);
}

void QEmptyPainter::draw() {
    QPainter painter(&pixmap);
    drawSquare(painter, Qt::white);
}

void QNumberPainter::draw(int number) {
    QPainter painter(&pixmap);
    drawSquare(painter, Qt::white);
    painter.setFont(QFont("Arial", 13));
    painter.drawText(QPointF(8, 19), number == 1 ? "1" : "2");
}

void QCheckerPainter::draw(QColor discColor) {
    QPainter painter(&pixmap);
    drawSquare(painter, Qt::white);
    painter.setBrush(QBrush(discColor, Qt::SolidPattern));
    // The disc is inset 2 pixels from the square's edges, so a white rim of the square shows
    // around it.
    painter.drawEllipse(QRect(2, 2, 20, 20));
}

} // namespace tav::gui
