#pragma once

#include "gui/coord.h"
#include "gui/gui_cells.h"
#include "gui/itavgui.h"

#include <QColor>
#include <QMutex>

#include <map>
#include <memory>

class FieldWidget;

namespace tav::gui {

// Keeps copies of the cells of one picture and paints them on the board widget. A refill
// (beginUpdate ... endUpdate) and a paint exclude each other through `mutex`, which is not
// recursive: the widget must not repaint while a refill holds it.
class TAVQtGuiImpl : public ITAVGui {
public:
    // Not owned.
    FieldWidget* widget = nullptr;
    QMutex mutex;
    // At most one cell of each kind per square; the first one handed over stays.
    std::map<Coord, std::unique_ptr<GuiImplementedStar>> stars;
    std::map<Coord, std::unique_ptr<GuiImplementedBlock>> blocks;
    std::map<Coord, std::unique_ptr<GuiImplementedEmpty>> empties;
    std::map<Coord, std::unique_ptr<GuiImplementedNumber>> numbers;
    std::map<Coord, std::unique_ptr<GuiImplementedChecker>> checkers;
    // Disc colour per team. Filled by the window, never emptied by clear(); a checker of an
    // unknown team adds a default colour for it.
    std::map<int, QColor> teamColors;

    void addStar(const Star& star) override;
    void addBlock(const Block& block) override;
    void addEmpty(const Empty& empty) override;
    void addNumber(const Number& number) override;
    void addChecker(const Checker& checker) override;
    void clear() override;
    void paint() override;
    void beginUpdate() override;
    void endUpdate() override;
};

// The caller owns the result.
ITAVGui* createQtGui();

} // namespace tav::gui
