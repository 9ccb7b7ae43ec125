#include "gui/qt_gui.h"

#include "gui/field_widget.h"
#include "gui/painters.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPointF>

namespace tav::gui {

namespace {

// try_emplace leaves the map alone when the square is taken, and the new copy is dropped.
template <typename Cell>
void addFirst(std::map<Coord, std::unique_ptr<Cell>>& cells, std::unique_ptr<Cell> copy) {
    const Coord at = copy->position();
    cells.try_emplace(at, std::move(copy));
}

// Renders the cell into a fresh picture and puts it on its square. The painter on the widget
// is opened per cell, so only one painter is ever open on the widget.
template <typename Painter, typename Cell, typename... DrawArguments>
void drawCell(FieldWidget* widget, const Cell& cell, DrawArguments... arguments) {
    Painter cellPainter(&cell);
    cellPainter.draw(arguments...);
    const Coord at = cellPainter.cell()->position();
    QPainter painter(widget);
    painter.drawPixmap(QPointF(25 * at.x, 25 * at.y), cellPainter.picture());
}

} // namespace

void TAVQtGuiImpl::addStar(const Star& star) {
    addFirst(stars, std::make_unique<GuiImplementedStar>(star.position()));
}

void TAVQtGuiImpl::addBlock(const Block& block) {
    addFirst(blocks, std::make_unique<GuiImplementedBlock>(block.position()));
}

void TAVQtGuiImpl::addEmpty(const Empty& empty) {
    addFirst(empties, std::make_unique<GuiImplementedEmpty>(empty.position()));
}

void TAVQtGuiImpl::addNumber(const Number& number) {
    addFirst(numbers, std::make_unique<GuiImplementedNumber>(number.position(), number.number()));
}

void TAVQtGuiImpl::addChecker(const Checker& checker) {
    addFirst(checkers, std::make_unique<GuiImplementedChecker>(checker.position(), checker.team()));
}

void TAVQtGuiImpl::clear() {
    stars.clear();
    blocks.clear();
    empties.clear();
    numbers.clear();
    checkers.clear();
}

void TAVQtGuiImpl::paint() {
    QMutexLocker lock(&mutex);

    {
        QPainter background(widget);
        background.setPen(widget->backgroundPen);
        background.drawRect(widget->rect());
    }

    // Later kinds cover earlier ones on a shared square: a checker lies on top of a star.
    for (const auto& [at, star] : stars)
        drawCell<QStarPainter>(widget, *star);
    for (const auto& [at, block] : blocks)
        drawCell<QBlockPainter>(widget, *block);
    for (const auto& [at, empty] : empties)
        drawCell<QEmptyPainter>(widget, *empty);
    for (const auto& [at, number] : numbers)
        drawCell<QNumberPainter>(widget, *number, number->number());
    for (const auto& [at, checker] : checkers)
        drawCell<QCheckerPainter>(widget, *checker, teamColors[checker->team()]);
}

void TAVQtGuiImpl::beginUpdate() {
    mutex.lock();
    clear();
}

void TAVQtGuiImpl::endUpdate() {
    mutex.unlock();
}

ITAVGui* createQtGui() {
    return new TAVQtGuiImpl;
}

} // namespace tav::gui
