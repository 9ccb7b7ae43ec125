#pragma once

#include "gui/cells.h"

// The drawing side's own copies of the cells it is handed, so that the caller may destroy its
// cells as soon as each add returns.
namespace tav::gui {

class GuiImplementedStar : public Star {
public:
    explicit GuiImplementedStar(Coord at) : at(at) {}
    Coord position() const override { return at; }

private:
    const Coord at;
};

class GuiImplementedBlock : public Block {
public:
    explicit GuiImplementedBlock(Coord at) : at(at) {}
    Coord position() const override { return at; }

private:
    const Coord at;
};

class GuiImplementedEmpty : public Empty {
public:
    explicit GuiImplementedEmpty(Coord at) : at(at) {}
    Coord position() const override { return at; }

private:
    const Coord at;
};

class GuiImplementedNumber : public Number {
public:
    GuiImplementedNumber(Coord at, int number) : at(at), value(number) {}
    Coord position() const override { return at; }
    int number() const override { return value; }

private:
    const Coord at;
    const int value;
};

class GuiImplementedChecker : public Checker {
public:
    GuiImplementedChecker(Coord at, int team) : at(at), teamIndex(team) {}
    Coord position() const override { return at; }
    int team() const override { return teamIndex; }

private:
    const Coord at;
    const int teamIndex;
};

} // namespace tav::gui
