#pragma once

#include "core/game_record.h"

#include <QJsonObject>
#include <QStringList>

#include <map>

namespace tav::report {

// Who did what against whom: {"players": [...], "cells": rows of [wins, draws, losses, points]
// of the row's player against the column's player, null where they never met}. Plain counts of
// the records, in the order of `players`.
QJsonObject crosstableJson(const QStringList& players,
                           const std::map<int, tav::match::GameRecord>& games);

} // namespace tav::report
