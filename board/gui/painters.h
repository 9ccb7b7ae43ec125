#pragma once

#include "gui/cells.h"

#include <QColor>
#include <QPixmap>

// Each painter renders one cell into a fresh 25 x 25 picture. A painter lives only while its
// cell is drawn; the painters are final, so none is ever deleted through its base.
namespace tav::gui {

class QFieldObject {
public:
    QFieldObject() : pixmap(25, 25) {}
    // Undefined until a painter has drawn into it.
    const QPixmap& picture() const { return pixmap; }

protected:
    QPixmap pixmap;
};

class QStarPainter final : public QFieldObject {
public:
    explicit QStarPainter(const Star* star) : star(star) {}
    const Star* cell() const { return star; }
    virtual void draw();

private:
    const Star* const star;
};

class QBlockPainter final : public QFieldObject {
public:
    explicit QBlockPainter(const Block* block) : block(block) {}
    const Block* cell() const { return block; }
    virtual void draw();

private:
    const Block* const block;
};

class QEmptyPainter final : public QFieldObject {
public:
    explicit QEmptyPainter(const Empty* empty) : empty(empty) {}
    const Empty* cell() const { return empty; }
    virtual void draw();

private:
    const Empty* const empty;
};

class QNumberPainter final : public QFieldObject {
public:
    explicit QNumberPainter(const Number* number) : numberCell(number) {}
    const Number* cell() const { return numberCell; }
    // Only 1 has a picture of its own; every other number shows as "2".
    virtual void draw(int number);

private:
    const Number* const numberCell;
};

class QCheckerPainter final : public QFieldObject {
public:
    explicit QCheckerPainter(const Checker* checker) : checker(checker) {}
    const Checker* cell() const { return checker; }
    virtual void draw(QColor discColor);

private:
    const Checker* const checker;
};

} // namespace tav::gui
