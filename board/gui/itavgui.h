#pragma once

#include "gui/cells.h"

namespace tav::gui {

// The drawing interface a position reaches the board through. A picture is built as
// beginUpdate, any number of add calls, endUpdate; no paint happens in between. The add calls
// copy what they need: the cells handed in may be destroyed as soon as each call returns.
class ITAVGui {
public:
    virtual void addStar(const Star& star) = 0;
    virtual void addBlock(const Block& block) = 0;
    virtual void addEmpty(const Empty& empty) = 0;
    virtual void addNumber(const Number& number) = 0;
    virtual void addChecker(const Checker& checker) = 0;
    virtual void clear() = 0;
    virtual void paint() = 0;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    virtual ~ITAVGui() = default;
};

} // namespace tav::gui
