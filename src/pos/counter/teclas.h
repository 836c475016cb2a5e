#pragma once
// The counter worked from the keyboard: the function-key map of the entry
// field, the grids and the fuel fields, the form's own keys, the window
// commands, Alt+F4 swallowed program-wide while a counter with TEF exists,
// and the rules for leaving the counter with a sale started.
#include <QString>
#include <Qt>

class QObject;
class QWidget;

namespace pos {
class CounterContext;
}

namespace pos::internal {

class TBalcao;

// Runs, without waiting for it, what another part of the program publishes
// under `key` (its stand-in while that part is not built).
void openOperation(CounterContext& counter, const QString& key);

// The entry field of the screen (the nozzle field on the fuel screen) gets
// the focus when it can take it.
void focusEntry(CounterContext& counter);

// Publishes the counter's customer, seller, kit and deletion operations in
// the screen table (the entry line reaches them by name).
void registerCounterOperations();

// The leaving routine (FecharArquivos): with the question "?" it asks and
// may refuse (a quiet abort keeps the counter open); then the scratch
// serials go and the pop-up panels hide.
void leaveCounter(TBalcao& counter, const QString& question);

// Puts a sold serial back into `serie` from its purchase row, unless `serie`
// already holds it for the company; false when a statement failed.
bool putSerialBack(TBalcao& counter, const QString& serial, const QString& company);

} // namespace pos::internal
