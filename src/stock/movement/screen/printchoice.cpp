// The document screen's print panel: its controls and its verbs.
#include "stock/movement/screen/printchoice.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace stock::internal {

using namespace Qt::StringLiterals;

// Builds the print panel hidden, with its controls as children of the panel. The object keeps the
// inputs and hands the button actions to the screen, which can read the choices back through the
// getters below. The click handlers capture this object, so it must live as long as the panel.
PrintChoice::PrintChoice(DocumentContext& screen) : screen_(screen)
{
    QWidget& window = screen.documentWindow();
    PnImprimir = ui::panel(&window, u"PnImprimir"_s);
    QFrame* panel = PnImprimir;
    CbTipoListagem = ui::combo(panel, u"CbTipoListagem"_s);
    using namespace ui::layout;
    QPushButton* preview = ui::button(panel, u"SigaImprimir"_s, u"Preview"_s);
    preview->setToolTip(u"Impressão em Tela"_s);
    QPushButton* print = ui::button(panel, u"Print"_s, u"Print"_s);
    print->setToolTip(u"Imprimir na Impressora"_s);
    QPushButton* printer = ui::button(panel, u"DefineImpressora"_s, u"Impressora"_s);
    printer->setToolTip(u"Escolher Impressora"_s);
    QPushButton* esc = ui::button(panel, u"SaidaImprimir"_s, u"Esc"_s);
    esc->setToolTip(u"Saída"_s);
    Att = ui::edit(panel, u"Att"_s, 200);
    EdCsll = ui::edit(panel, u"EdCsll"_s, 50);
    EdPis = ui::edit(panel, u"EdPis"_s, 50);
    EdCofins = ui::edit(panel, u"EdCofins"_s, 50);
    // The flag tells the two apart: false shows the listing on the screen, true sends it to the
    // printer. Each click runs guarded, so a refusal inside ends just that click.
    QObject::connect(preview, &QPushButton::clicked, panel, [this] { ui::runGuarded([this] { screen_.printChosen(false); }); });
    QObject::connect(print, &QPushButton::clicked, panel, [this] { ui::runGuarded([this] { screen_.printChosen(true); }); });
    QObject::connect(printer, &QPushButton::clicked, panel, [this] { ui::runGuarded([this] { screen_.choosePrinter(); }); });
    QObject::connect(esc, &QPushButton::clicked, panel, [this] { ui::runGuarded([this] { screen_.leavePrint(); }); });
    Column{Margins{8, 8, 8, 8}, Spacing{4}, CbTipoListagem,
           Row{ui::label(panel, u"LbAtt"_s, u"  Atenção de:"_s), Att, Stretch{}},
           Row{ui::label(panel, u"LbCsll"_s, u" %CSLL:"_s), EdCsll, ui::label(panel, u"LbPis"_s, u" %PIS:"_s), EdPis,
               ui::label(panel, u"LbCofins"_s, u" %Cofins:"_s), EdCofins, Stretch{}},
           Row{preview, print, printer, esc, Stretch{}}}
        .attachTo(panel);
    panel->resize(420, 320);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->hide();
}

// Replaces the whole list, so the layout chosen before is lost even if the new list contains it.
void PrintChoice::setLayouts(const QStringList& layouts)
{
    CbTipoListagem->clear();
    CbTipoListagem->addItems(layouts);
}

void PrintChoice::chooseFirst()
{
    // With no layouts there is nothing to select, and the combo is left as it is.
    if (CbTipoListagem->count() > 0)
        CbTipoListagem->setCurrentIndex(0);
}

// The rates return to their defaults at each opening, so changes typed the last time do not carry
// over. The chosen layout is left untouched.
void PrintChoice::open(const QString& attention)
{
    Att->setText(attention);
    EdCsll->setText(u"1,00"_s);
    EdPis->setText(u"0,65"_s);
    EdCofins->setText(u"3,00"_s);
    screen_.showPanel(*PnImprimir, CbTipoListagem);
}

void PrintChoice::hide() { PnImprimir->hide(); }

// Empty when the list holds no layouts.
QString PrintChoice::layout() const { return CbTipoListagem->currentText(); }

QString PrintChoice::attention() const { return Att->text(); }

// Parsed from the field at each call and returned as a percentage, not a fraction: the caller must
// divide by 100 to apply it. The two rates below work the same way.
double PrintChoice::csllRate() const { return shell::ParseFloatText(EdCsll->text()); }

double PrintChoice::pisRate() const { return shell::ParseFloatText(EdPis->text()); }

double PrintChoice::cofinsRate() const { return shell::ParseFloatText(EdCofins->text()); }

} // namespace stock::internal
