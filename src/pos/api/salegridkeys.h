#pragma once
// A key typed in a counter's grid of the sale's lines, as every counter
// takes it: Enter runs the counter's `post` (the line being changed kept)
// and moves to the next shown column, after the last to `entry`; the
// discount column takes no typing; prices and quantities take a decimal
// comma (`column`: the current column's field, in capitals). The key is
// given back as it is to be typed (0: none).
#include <QString>
#include <functional>

class QTableView;
class QWidget;

namespace pos {

void saleGridKey(QTableView& grid, QWidget& entry, int& key, const QString& column, const std::function<void()>& post);

} // namespace pos
