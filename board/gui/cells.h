#pragma once

#include "gui/coord.h"

// What the drawing side knows of a board square: five kinds of cell, each reporting its place
// and, for numbers and checkers, one value. The rules side implements these.
namespace tav::gui {

class Star {
public:
    virtual Coord position() const = 0;
    virtual ~Star() = default;
};

class Block {
public:
    virtual Coord position() const = 0;
    virtual ~Block() = default;
};

class Empty {
public:
    virtual Coord position() const = 0;
    virtual ~Empty() = default;
};

class Number {
public:
    virtual Coord position() const = 0;
    virtual int number() const = 0;
    virtual ~Number() = default;
};

class Checker {
public:
    virtual Coord position() const = 0;
    // 0 for side A (red), 1 for side B (blue).
    virtual int team() const = 0;
    virtual ~Checker() = default;
};

} // namespace tav::gui
