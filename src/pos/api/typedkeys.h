#pragma once
// The keys typed in a counter's fields, as every counter takes them.
#include <QString>
#include <functional>

class QObject;
class QTableView;
class QWidget;

namespace pos {

// A key of code `typed` (pos::typedKeyCode) run through `handler`, which may
// change it (0: used up) and answers false when it stopped. True when the
// key is taken: by the handler, as Enter or Esc, or changed (the new one
// typed in its place into a line edit); false when the field types it as it
// came.
bool takeTypedKey(QObject* watched, int typed, const std::function<bool(int&)>& handler);

// A key typed in the grid of the sale's lines: Enter runs the counter's
// `post` (the line being changed kept) and moves to the next shown column,
// after the last to `entry`; the discount column takes no typing; prices and
// quantities take a decimal comma (`column`: the current column's field, in
// capitals). The key is given back as it is to be typed (0: none).
void saleGridKey(QTableView& grid, QWidget& entry, int& key, const QString& column, const std::function<void()>& post);

// A full stop typed into an amount field is its decimal comma (the point
// would read as a thousands mark); true when the field took it.
bool typeDecimalComma(QWidget* field);

} // namespace pos
