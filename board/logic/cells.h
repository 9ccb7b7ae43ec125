/*
 * The rules side's cells store their coordinates and, for numbers and checkers, one value, all
 * fixed at construction, and they answer the drawing interface from those values. The drawing side
 * copies each cell it is handed, so these can be short-lived locals destroyed right after each add
 * call.
 */
#pragma once

#include "gui/cells.h"

// The rules side's cells: immutable values handed to the drawing interface.
namespace tav::logic {

class Star : public gui::Star {
public:
    Star(int x, int y) : x(x), y(y) {}
    // The stored coordinates are returned as given; nothing here checks that they lie in 0..7.
    Coord position() const override { return {x, y}; }

private:
    const int x;
    const int y;
};

class Block : public gui::Block {
public:
    Block(int x, int y) : x(x), y(y) {}
    Coord position() const override { return {x, y}; }

private:
    const int x;
    const int y;
};

class Empty : public gui::Empty {
public:
    Empty(int x, int y) : x(x), y(y) {}
    Coord position() const override { return {x, y}; }

private:
    const int x;
    const int y;
};

class Number : public gui::Number {
public:
    Number(int x, int y, int number) : x(x), y(y), value(number) {}
    Coord position() const override { return {x, y}; }
    int number() const override { return value; }

private:
    const int x;
    const int y;
    const int value;
};

class Checker : public gui::Checker {
public:
    // The team is passed through unchecked, and the drawing side picks a disc colour by it.
    Checker(int x, int y, int team) : x(x), y(y), teamIndex(team) {}
    Coord position() const override { return {x, y}; }
    int team() const override { return teamIndex; }

private:
    const int x;
    const int y;
    const int teamIndex;
};

} // namespace tav::logic
