#pragma once
// "Enviar / Receber dados via Internet" on a counter: the installation's
// exchange program in the branch role, after the last run's success marks
// are deleted. Every counter runs it the same way.
#include "platform/ui/color.h"
#include <QString>
#include <functional>

class QWidget;

namespace shell {
class HubContext;
}

namespace pos {

struct BranchExchange {
    QString missing;                        // said after the user's nickname when the program is not installed
    ui::TColor missingColour = ui::clBlack;
    QWidget* parent = nullptr;              // the screen the exchange panel opens over
    std::function<void()> ready;            // the screen's own steps once the program is there
};

// What the trade screens say when the program is missing, naming the
// program the user installed it beside.
QString exchangeProgramMissing(const QString& program);

// Without the exchange program in the program folder: the refusal and a
// quiet stop. Else `ready`, the success marks deleted and the exchange run;
// returns when its panel closes.
void runBranchExchange(shell::HubContext& hub, const BranchExchange& exchange);

// The mark the exchange leaves when it received.
QString exchangeReceivedMark(const shell::HubContext& hub);

} // namespace pos
