#include "restaurant/terminals/terminals.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/terminals/concentrator.h"
#include "restaurant/terminals/gertec.h"
#include "restaurant/terminals/tr100.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QPointer>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

QPointer<QObject>& runningDriver()
{
    static QPointer<QObject> driver;
    return driver;
}

} // namespace

void openMicroTerminal(shell::HubContext& hub, const QString& model)
{
    if (runningDriver())
        return;
    TRuzavirDb& db = TRuzavirDb::of(hub);
    static const QStringList gertec{u"Gertec GE750"_s, u"Gertec MT740"_s, u"Gertec GE760"_s, u"Gertec MT720"_s};
    if (gertec.contains(model)) {
        runningDriver() = new TMicroTerminalGertec(db, model, &db);
        // Without an item limit these terminals refuse every quantity.
        if (shell::ParseIntegerText(shell::cfg::text(hub.settings, shell::cfg::RuzavirQtdeMaximaItens)) <= 0)
            ui::ShowMessageBox(shell::withNickname(u"os micro-terminais recusarão toda quantidade (\"Qtd. nao permitida\") enquanto não se "
                                                   u"preencher \"Qtde máxima de itens que pode ser lançado\" em Configuração › Ruzavir !!!"_s),
                               u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    } else if (model == u"Wilbor RS485"_s) {
        runningDriver() = new TMicroTerminalConcentrador(db, TMicroTerminalConcentrador::Line::Rs485, &db);
    } else if (model == u"Wilbor TCP-IP"_s) {
        runningDriver() = new TMicroTerminalConcentrador(db, TMicroTerminalConcentrador::Line::Tcp, &db);
    } else if (model == u"Passo TR100"_s) {
        auto* tr100 = new TMicroterminalTr100(db, &db);
        runningDriver() = tr100;
        if (!tr100->FormShow())
            delete tr100;
    }
}

void closeMicroTerminal()
{
    delete runningDriver().data();
}

QObject* microTerminal()
{
    return runningDriver().data();
}

} // namespace restaurant::internal
