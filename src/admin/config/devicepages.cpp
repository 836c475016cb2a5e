// The device pages of the configuration screen: the fiscal printer (its
// model rule and lock), TEF, the scale (its serial lists and defaults by
// model), the serial barcode reader with its test port, and the device tabs
// of other pages. Every control edits this workstation's row.
#include "admin/config/configuracao.h"
#include "admin/config/dbcontrols.h"
#include "admin/config/pagelayout.h"
#include "admin/config/serialport.h"
#include "fiscal/api/session.h"
#include "fiscal/api/traits.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QVBoxLayout>
#include <utility>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

// The whole text is the value, number included: a default such as "3 - cbr9600" in
// CxCfBtRestauraBalancaClick must stay letter for letter the same as its entry here.
const QStringList kFilizolaBaud{u"0 - cbr1200"_s,  u"1 - cbr2400"_s,  u"2 - cbr4800"_s,
                                u"3 - cbr9600"_s,  u"4 - cbr14400"_s, u"5 - cbr19200"_s,
                                u"6 - cbr38400"_s, u"7 - cbr56000"_s, u"8 - cbr57600"_s};
const QStringList kFilizolaData{u"0 - da4"_s, u"1 - da5"_s, u"2 - da6"_s, u"3 - da7"_s, u"4 - da8"_s};
const QStringList kFilizolaStop{u"0 - sb10"_s, u"1 - sb15"_s, u"2 - sb20"_s};
const QStringList kFilizolaParity{u"0 - paNone"_s, u"1 - paOdd"_s, u"2 - paEven"_s, u"3 - paMark"_s,
                                  u"4 - paSpace"_s};
// Toledo numbers its speeds from its own start, so the same number means another speed in each
// family: 9600 is entry 2 here but entry 3 in the Filizola list.
const QStringList kToledoBaud{u"0 - 2400"_s, u"1 - 4800"_s, u"2 - 9600"_s};
// Eight data bits are "1 - 8" here and "4 - da8" for a Filizola, which is why a change of model
// has to bring its own defaults.
const QStringList kToledoData{u"0 - 7"_s, u"1 - 8"_s};
// No stop bits list goes with these: fillScaleLists hides that row for a Toledo.
const QStringList kToledoParity{u"0 - Nula"_s, u"1 - Impar"_s, u"2 - Par"_s, u"3 - Espaço"_s};

// Compares the full entry text of the model list, so renaming an entry there means renaming it
// here. "C&F P15" is neither a Filizola nor a Toledo and gets no lists or defaults of its own.
bool isFilizola(const QString& model)
{
    return model == u"Filizola BP15"_s || model == u"Filizola MF-C 30"_s;
}

// Numbers run from 1 to last inclusive: ports("com", 5) gives com1 to com5, and a last below 1
// gives an empty list. The prefix's case is kept in the entries.
QStringList ports(const QString& prefix, int last)
{
    QStringList list;
    for (int i = 1; i <= last; ++i)
        list << prefix + QString::number(i);
    return list;
}

// Clearing drops the selection, and Qt then selects the first entry added, so the caller has to
// show the column's value again afterwards. The box's activated signal is not sent by this.
void refill(QComboBox* box, const QStringList& items)
{
    box->clear();
    box->addItems(items);
}

} // namespace

// Binds the edit to this workstation's row through boundEdit, which also names it after its
// column. Read-only stops typing, while the column's value is still shown.
QLineEdit* TConfiguracaoGlobal::deviceEdit(QFormLayout* form, const QString& label, const QString& column,
                                            bool readOnly)
{
    QLineEdit* edit = boundEdit(form, label, &ConfigGrL, column);
    edit->setReadOnly(readOnly);
    return edit;
}

QComboBox* TConfiguracaoGlobal::deviceList(QFormLayout* form, const QString& label, const QString& column,
                                           const QStringList& items)
{
    return boundList(form, label, &ConfigGrL, column, items);
}

namespace {

// Whether the closed list is being moved by the arrow keys or the wheel: its
// `activated` then names an entry passed over, not one chosen.
class PassingOver : public QObject {
public:
    // The box is parent as well as watched object, so the filter lives exactly as long as the list
    // it serves.
    explicit PassingOver(QComboBox* box) : QObject(box), box_(box) { box->installEventFilter(this); }
    bool active = false;
    // An entry was passed over and not yet taken.
    bool pending = false;

protected:
    // Marks the moment between a key or wheel event and the box's answer to it. The box sends
    // activated while it handles the event, so the handler connected to it can read active and
    // tell a step from a choice.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel) {
            // The keys that open the list are no passing over.
            const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
            // F4, Space and Alt with an up or down arrow drop the list down; a plain arrow moves
            // the closed list to its next entry.
            const bool opens = key
                && (key->key() == Qt::Key_F4 || key->key() == Qt::Key_Space
                    || ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier)));
            // With the list open, the user is choosing in plain sight, so its activated counts as
            // a choice even if keys or the wheel were used. The timer of zero clears the mark once
            // the present event has been handled; without it a later mouse choice would be taken
            // for a step.
            active = !opens && !box_->view()->isVisible();
            if (active)
                QTimer::singleShot(0, this, [this] { active = false; });
        }
        // The event is only watched: returning true would keep it from the box, and the list would
        // no longer move.
        return false;
    }

private:
    QComboBox* box_;
};

} // namespace

// Builds the widgets that devicesOpened, blockFiscalModel and fillScaleLists work on, so it has to
// run before them. No values are read here: the controls are bound to their columns and filled
// when the row is loaded.
void TConfiguracaoGlobal::buildDevicePages()
{
    // Impressora Fiscal: the model box, hidden in the certified version.
    {
        QWidget* w = page(u"PgImpressoraFiscal"_s);
        auto* box = new QGroupBox(u" Modelo Impressora "_s, w);
        box->setObjectName(u"BoxModeloImpressora"_s);
        BoxModeloImpressora = box;
        auto* f = NewPageForm(box);
        // The cast is unchecked: the page must have been given a QVBoxLayout.
        static_cast<QVBoxLayout*>(w->layout())->addWidget(box);
        // The entries are the same texts that CbFiscalChange later looks up with
        // fiscal::printerTraits.
        CbFiscal = deviceList(f, u"Usar Modelo Impressora Fiscal Abaixo"_s, u"impressorafiscal"_s, fiscal::configurableModels());
        deviceEdit(f, u"Porta Serial"_s, u"portafiscal"_s);
        DbIdentificacaoFiscal =
            deviceEdit(f, u"Identificação Serial da Impressora Fiscal ligada ao Micro"_s, u"identificacaofiscal"_s, true);
        // A printer whose serial is stored keeps its model; it is changed
        // on purpose only, by this button.
        BtTrocarImpressora = ui::button(box, u"BtTrocarImpressora"_s, u"Trocar a Impressora Fiscal"_s);
        // An auto-default button in a dialog is pressed by Enter; this one must be pressed on
        // purpose.
        BtTrocarImpressora->setAutoDefault(false);
        f->addRow(QString(), BtTrocarImpressora);
        connect(BtTrocarImpressora, &QPushButton::clicked, this, ui::guarded([this] { BtTrocarImpressoraClick(); }));
        // Shown masked, never typed in.
        DbIdentificacaoFiscal->setEchoMode(QLineEdit::Password);
        // 35 is the character code of "#", shown in place of each character of the serial.
        DbIdentificacaoFiscal->setStyleSheet(u"lineedit-password-character: 35;"_s);
        DbIdentificacaoFiscal->setFocusPolicy(Qt::NoFocus);
        // The change button sits inside the box, so it stays hidden with it even when
        // blockFiscalModel makes it visible.
        box->setVisible(shell::cfg::get(hub_.settings, shell::cfg::VersaoEspecial) != u"PAF"_s);
        // A model chosen from the list is taken at once; one reached by the
        // arrows on the closed list when the list is left, so that passing
        // over a model that restarts the program neither stores it nor ends it.
        auto* passing = new PassingOver(CbFiscal);
        // activated comes from the user's own moves, not from a text set by code, so loading the
        // row does not run the model change. A step notes pending for the leave check below; a
        // real choice clears it and acts at once.
        connect(CbFiscal, &QComboBox::activated, this, ui::guarded([this, passing] {
                    passing->pending = passing->active;
                    if (!passing->active)
                        CbFiscalChange();
                }));
        // Runs after the list's text was written into the row. The exchange clears pending first,
        // so one passed-over model is handled once, and nothing more is started when the program
        // is already ending.
        controls_->setAfterLeave(CbFiscal, [this, passing](QWidget*) {
            if (std::exchange(passing->pending, false) && !ui::programEndRequested())
                CbFiscalChange();
        });

        auto* general = new QGroupBox(u" Parâmetros Gerais "_s, w);
        auto* g = NewPageForm(general);
        static_cast<QVBoxLayout*>(w->layout())->addWidget(general);
        // A second edit of the same column as in the box above. It is renamed because boundEdit
        // gives both the name "Dbportafiscal", and a lookup by name could not tell them apart.
        deviceEdit(g, u"Porta Serial"_s, u"portafiscal"_s)->setObjectName(u"DbPortaFiscal2"_s);
        deviceEdit(g, u"Código Sangria"_s, u"codigosangria"_s);
        deviceEdit(g, u"Código Suprimento"_s, u"codigosuprimento"_s);
        deviceEdit(g, u"Mensagens para Rodapé do Cupom Fiscal"_s, u"fiscal01"_s);
        // This line and the next continue the receipt footer begun in fiscal01, hence the empty
        // labels.
        deviceEdit(g, QString(), u"fiscal02"_s);
        deviceEdit(g, QString(), u"fiscal03"_s);
        deviceEdit(g, u"Forma de Pagamento Vale Troco"_s, u"formapagamentovaletroco"_s);
        deviceEdit(g, u" Metodológia de Aproximação da Impressora Fiscal (T) Trunca (A) Aproxima"_s,
                   u"metodoaproximacao"_s);
        deviceEdit(g, u"Forma de Pagamento Impressora Fiscal na Troca de Mercadoria"_s, u"FormaPagamentoTroca"_s);
        // This and the next three columns are shown for information and cannot be typed in.
        deviceEdit(g, u"Número Fabricação"_s, u"numerofabricacao"_s, true);
        deviceEdit(g, u"Nome Usuário"_s, u"numero_usuario"_s, true);
        deviceEdit(g, u"MF"_s, u"mf_adicional"_s, true);
        deviceEdit(g, u"Modelo"_s, u"modelo_ecf"_s, true);
        // The shop's payment forms the printer does not hold, programmed in
        // it on the owner's word.
        QPushButton* forms = ui::button(general, u"BtFormasImpressora"_s,
                                        u"Cadastrar na Impressora as Formas de Pagamento da Loja"_s);
        g->addRow(QString(), forms);
        connect(forms, &QPushButton::clicked, this, ui::guarded([this] { fiscal::OfereceProgramarFormas(hub_, true); }));
    }
    // TEF.
    {
        QFormLayout* f = PageForm(page(u"PgTEF"_s));
        // The blank first entry lets the column be set back to no TEF type.
        deviceList(f, u"Tipo de TEF"_s, u"tipotef"_s, {QString(), u"Dedicado"_s, u"Discado"_s, u"TEF IP"_s, u"Sotech"_s});
        deviceList(f, u"Quantidade de Vias"_s, u"viatef"_s, {u"1"_s, u"2"_s});
        deviceEdit(f, u"IP Sitef"_s, u"ipsitef"_s);
        deviceEdit(f, u"Código Loja"_s, u"codigoloja"_s);
        deviceEdit(f, u"Número Terminal"_s, u"numeroterminal"_s);
    }
    // Balança: the four serial lists start with the Filizola lists.
    {
        QWidget* w = page(u"PgBalanca"_s);
        QFormLayout* f = PageForm(w);
        // Kept so that fillScaleLists can hide and show the stop bits row together with its label.
        scaleForm_ = f;
        deviceEdit(f, u" Todo código que tiver esse começo é produto usado em Balança Filizola"_s, u"codigofilizola"_s);
        deviceEdit(f, u" Todo código que tiver esse começo é produto usado em Balança Toledo"_s, u"codigotoledo"_s);
        CbBalanca = deviceList(f, u" Balança:"_s, u"balanca"_s,
                               {u"C&F P15"_s, u"Filizola BP15"_s, u"Filizola MF-C 30"_s, u"Toledo"_s});
        CbBalancaBaudrate = deviceList(f, u" Baudrate:"_s, u"balancabaudrate"_s, kFilizolaBaud);
        deviceEdit(f, u" Porta Serial:"_s, u"portabalanca"_s);
        CbBalancaDatabits = deviceList(f, u" Databits:"_s, u"balancadatabits"_s, kFilizolaData);
        CbBalancaStopbits = deviceList(f, u" Stopbits:"_s, u"balancastopbits"_s, kFilizolaStop);
        CbBalancaParity = deviceList(f, u" Parity:"_s, u"balancaparity"_s, kFilizolaParity);
        deviceEdit(f, u"Código do Produto lançado automático em qualquer pesagem"_s, u"codigopesagemautomatico"_s);
        CxCfBtRestauraBalanca = new QPushButton(u"&Restaurar Padrão"_s, w);
        CxCfBtRestauraBalanca->setObjectName(u"CxCfBtRestauraBalanca"_s);
        CxCfBtRestauraBalanca->setAutoDefault(false);
        f->addRow(QString(), CxCfBtRestauraBalanca);
        // Connected to activated, so it answers the user and not a load. Arrow steps need no guard
        // here, unlike the printer's: a passed-over model changes the row in memory but neither
        // stores it nor ends the program.
        connect(CbBalanca, &QComboBox::activated, this, ui::guarded([this] { CbBalancaChange(); }));
        connect(CxCfBtRestauraBalanca, &QPushButton::clicked, this,
                ui::guarded([this] { CxCfBtRestauraBalancaClick(); }));
    }
    // Leitor Serial: the settings and the test port.
    {
        QWidget* w = page(u"PgLeitorSerial"_s);
        QFormLayout* f = PageForm(w);
        deviceList(f, u" Leitor de Barras Serial:"_s, u"leitorserial"_s, {QString(), u"Symbol LS7708"_s});
        // Lower-case "com1" to "com5" are the texts stored; the test port turns them into a device
        // name with SerialDeviceName.
        deviceList(f, u" Porta Serial:"_s, u"leitorporta"_s, ports(u"com"_s, 5));
        deviceList(f, u" Baudrate:"_s, u"leitorbaudrate"_s,
                   {u"1200"_s, u"2400"_s, u"4800"_s, u"9600"_s, u"14400"_s, u"19200"_s, u"38400"_s, u"56000"_s,
                    u"57600"_s});
        deviceList(f, u" Databits:"_s, u"leitordatabits"_s, {u"5"_s, u"6"_s, u"7"_s, u"8"_s});
        // One and a half is written with a decimal comma, and CxCfBtTestarLeitorClick compares
        // against that same text.
        deviceList(f, u" Stopbits:"_s, u"leitorstopbits"_s, {u"1"_s, u"1,5"_s, u"2"_s});
        deviceList(f, u" Parity:"_s, u"leitorparity"_s, {u"None"_s, u"Odd"_s, u"Even"_s, u"Mark"_s, u"Space"_s});
        CxCfBtTestarLeitor = new QPushButton(u"Testar Leitor"_s, w);
        CxCfBtTestarLeitor->setObjectName(u"CxCfBtTestarLeitor"_s);
        CxCfBtTestarLeitor->setAutoDefault(false);
        // Shows the digits read by the test port and is bound to no column, so nothing read in a
        // test reaches the row.
        CxCfResultadoLeitor = new QLineEdit(w);
        CxCfResultadoLeitor->setObjectName(u"CxCfResultadoLeitor"_s);
        CxCfResultadoLeitor->setReadOnly(true);
        f->addRow(CxCfBtTestarLeitor, CxCfResultadoLeitor);
        // One port object serves all tests of this screen. The button opens it, and what the
        // reader sends arrives later through readyRead, after the click has ended.
        ComPort1 = new QSerialPort(this);
        ComPort1->setObjectName(u"ComPort1"_s);
        connect(CxCfBtTestarLeitor, &QPushButton::clicked, this, ui::guarded([this] { CxCfBtTestarLeitorClick(); }));
        connect(ComPort1, &QSerialPort::readyRead, this, ui::guarded([this] { ComPort1RxChar(); }));
    }
    // The device tabs of other pages.
    {
        QFormLayout* f = PageForm(PageTab(page(u"PgFrentedeCaixa"_s), u"Concentrador"_s));
        deviceList(f, u"Modelo Concentrador"_s, u"concentradormodelo"_s, {u"Company Tech"_s});
        // Upper-case here, "COM1" to "COM6", unlike the reader's ports: the stored text differs in
        // case between the two columns.
        deviceList(f, u"Porta Concentrador"_s, u"concentradorporta"_s, ports(u"COM"_s, 6));
    }
    {
        QFormLayout* f = PageForm(page(u"PgRuzavir"_s));
        deviceList(f, u"Modelo Micro Terminal"_s, u"microterminal"_s,
                   {u"Wilbor RS485"_s, u"Wilbor TCP-IP"_s, u"Passo TR100"_s, u"Indefinido"_s, u"Gertec GE750"_s,
                    u"Gertec GE760"_s, u"Gertec MT720"_s, u"Gertec MT740"_s, QString()});
        deviceEdit(f, u"Terminal Qtde"_s, u"microterminalqtde"_s);
        deviceEdit(f, u"Time Out "_s, u"microterminaltimeout"_s);
    }
    {
        QFormLayout* f = PageForm(PageTab(page(u"PgMicroLocal"_s), u"Xolt"_s));
        // The blank entry comes last, after com1 to com9, and lets the port be left unset.
        deviceList(f, u" Porta Serial:"_s, u"xoltportacom"_s, ports(u"com"_s, 9) << QString());
    }
}

// Gives an empty text when the row is closed, has no record or lacks the column, so callers can
// treat all of these as a value not set and need no checks of their own.
QString TConfiguracaoGlobal::localValue(const QString& column) const
{
    if (!ConfigGrL.isOpen() || ConfigGrL.isEmpty() || !ConfigGrL.hasField(column))
        return {};
    return ConfigGrL.fieldByName(column).asString();
}

// Keeps three things in step: a locked model is disabled, yellow and accompanied by the change
// button, while an unlocked one has none of these. Setting one alone would leave the user without
// a way to change the model or with a button that has no use.
void TConfiguracaoGlobal::blockFiscalModel(bool blocked)
{
    CbFiscal->setEnabled(!blocked);
    CbFiscal->setStyleSheet(blocked ? u"background: yellow;"_s : QString());
    BtTrocarImpressora->setVisible(blocked);
}

// Needs the local row open: with a closed row localValue gives an empty serial, and the printer
// model would be left unlocked.
void TConfiguracaoGlobal::devicesOpened()
{
    // A printer whose serial number was captured keeps its model.
    blockFiscalModel(!localValue(u"identificacaofiscal"_s).trimmed().isEmpty());
    if (!localValue(u"balanca"_s).isEmpty())
        CbBalancaChange();
}

void TConfiguracaoGlobal::devicePageShown(const QString& name)
{
    // While a change is under way, changingFrom_ holds the old model and the list must stay open
    // for choosing. Locking again here would undo the supervisor's release when the user looks at
    // another page and comes back.
    if (name == u"PgImpressoraFiscal"_s && changingFrom_.isEmpty())
        blockFiscalModel(!localValue(u"identificacaofiscal"_s).trimmed().isEmpty());
}

// First step of a change on purpose: it gets the release, remembers the old model and unlocks the
// list. Nothing is stored yet; CbFiscalChange finishes the change when a model is chosen. A
// refused release leaves everything as it was.
void TConfiguracaoGlobal::BtTrocarImpressoraClick()
{
    // Asked of whoever holds the release, the logged supervisor too.
    if (!hub_.rights().AuthorizeBySupervisor(u"Troca de Impressora Fiscal"_s, u"Supervisor"_s,
                                             u"Liberou a troca da Impressora Fiscal ["_s + CbFiscal->currentText() + u"]"_s,
                                             false, ui::clYellow, 0))
        return;
    // A text here is the sign that a change is under way, read by CbFiscalChange and
    // devicePageShown.
    changingFrom_ = CbFiscal->currentText();
    // Unlocking comes before the focus, because a disabled list cannot take it.
    blockFiscalModel(false);
    CbFiscal->setFocus();
}

// Takes a model in one of two ways. After BtTrocarImpressoraClick it asks, stores the model with
// an emptied serial and ends the program. Otherwise it acts just for models whose traits demand a
// restart, and leaves the others in the row until the screen is saved.
void TConfiguracaoGlobal::CbFiscalChange()
{
    // A change on purpose of a printer whose serial is stored: the new model
    // is stored with no serial, which the next start captures from it.
    if (!changingFrom_.isEmpty()) {
        // The exchange ends the change mode at once, whatever the user answers, so another change
        // needs a new release.
        const QString from = std::exchange(changingFrom_, QString()), to = CbFiscal->currentText();
        // Choosing the old model again is no change: the serial is still stored, so the lock goes
        // back on without a question.
        if (to == from) {
            blockFiscalModel(true);
            return;
        }
        // Any answer other than "SIM" counts as no, including a box closed without a choice if
        // that gives another text.
        if (ui::ShowMessageBox(nickname() + u", trocar a Impressora Fiscal ["_s + from + u"] por ["_s + to
                                   + u"] nesta estação? O número de série da nova impressora será capturado quando o sistema "_s
                                     u"for iniciado de novo, e o sistema será fechado agora."_s,
                               u"Troca de Impressora Fiscal"_s, u"?"_s, 0, ui::clYellow)
            != u"SIM"_s) {
            // Setting the text alone changes just the display; the commit that follows puts the
            // old model back into the row, should the new one have been written there already.
            DbControls::setTextOf(CbFiscal, from);
            controls_->commitAll(&ConfigGrL);
            blockFiscalModel(true);
            return;
        }
        // Brings the new model and anything else typed into the rows first, so that the post below
        // stores the chosen model together with the emptied serial.
        controls_->commitAll();
        EditRow(ConfigGrL);
        // The emptied serial also unlocks the model at the next opening, since the lock depends on
        // this column alone.
        ConfigGrL.fieldByName(u"identificacaofiscal"_s).setAsString(QString());
        ConfigGrL.post();
        // The column was changed behind the control's back, so the masked edit is made to show it
        // again.
        controls_->reload(DbIdentificacaoFiscal);
        // Written after the post, so a row that failed to store by an exception leaves no record
        // of a change.
        hub_.auditLog().WriteAuditLog(u"Configuração"_s, u"Trocou a Impressora Fiscal ["_s + from + u"] por ["_s + to + u"]"_s);
        ui::ShowMessageBox(nickname() + u", a Impressora Fiscal ["_s + to
                               + u"] foi gravada: inicie o sistema de novo, e o número de série dela será capturado !!! Tecle (Enter)."_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clGreen);
        QFile::remove(hub_.sessionMarkerPath());
        ui::endProgram(0);
        return;
    }
    // For the other models there is nothing to do now: the text reaches the row when the list is
    // left and is stored by the screen's save.
    if (!fiscal::printerTraits(CbFiscal->currentText()).restartsOnChoice)
        return;
    // These models are taken only by a new start: the choice is stored now.
    controls_->commitAll();
    // commitAll has written typed texts into both rows, so the shared row is stored as well before
    // the program ends. EditRow comes first because the commit may have found nothing to change
    // and left the row out of edit state.
    if (ConfigGr.isOpen()) {
        EditRow(ConfigGr);
        ConfigGr.post();
    }
    EditRow(ConfigGrL);
    ConfigGrL.post();
    ui::ShowMessageBox(nickname()
                           + u", será necessário reinicializar o sistema para armazenar dados, depois pode reativa-lo !!! "
                             u"Tecle (Enter)."_s,
                       u"Atenção"_s, u"OK"_s, 0, ui::clGreen);
    QFile::remove(hub_.sessionMarkerPath());
    ui::endProgram(0);
}

// Swaps the choices without touching the row. Afterwards the boxes show first entries rather than
// stored values, so CbBalancaChange sets their texts again.
void TConfiguracaoGlobal::fillScaleLists(bool toledo)
{
    refill(CbBalancaBaudrate, toledo ? kToledoBaud : kFilizolaBaud);
    refill(CbBalancaDatabits, toledo ? kToledoData : kFilizolaData);
    refill(CbBalancaParity, toledo ? kToledoParity : kFilizolaParity);
    // A Toledo has no stop bits choice: the old entries stay in the box, unseen, because its row
    // is hidden next.
    if (!toledo)
        refill(CbBalancaStopbits, kFilizolaStop);
    scaleForm_->setRowVisible(CbBalancaStopbits, !toledo);
}

// Fits the serial settings to the chosen model in a fixed order: lists first, then defaults into
// the row, then the row's values into the boxes. Showing a value before its list is filled would
// lose it. Any other model, such as "C&F P15", keeps the present lists and values.
void TConfiguracaoGlobal::CbBalancaChange()
{
    const QString model = CbBalanca->currentText();
    if (isFilizola(model))
        fillScaleLists(false);
    else if (model == u"Toledo"_s)
        fillScaleLists(true);
    CxCfBtRestauraBalancaClick();
    // Needed even when no defaults were set, as for "C&F P15". The trim drops padding around the
    // stored text, which would keep it from matching an entry.
    for (QComboBox* box : {CbBalancaBaudrate, CbBalancaDatabits, CbBalancaStopbits, CbBalancaParity})
        DbControls::setTextOf(box, localValue(controls_->columnOf(box)).trimmed());
}

// Serves the button and the change of model alike. It writes the model's usual settings into the
// local row and shows them, but does not post, so they are stored with the screen's save.
void TConfiguracaoGlobal::CxCfBtRestauraBalancaClick()
{
    const QString model = CbBalanca->currentText();
    std::vector<std::pair<QString, QString>> defaults;
    // For "Filizola BP15" this gives 9600 baud, stop bits "0 - sb10", eight data bits and no
    // parity. A Toledo gets 2400, eight bits and no parity, and its stop bits column keeps what it
    // held.
    if (isFilizola(model))
        defaults = {{u"balancabaudrate"_s, u"3 - cbr9600"_s},
                    {u"balancastopbits"_s, u"0 - sb10"_s},
                    {u"balancadatabits"_s, u"4 - da8"_s},
                    {u"balancaparity"_s, u"0 - paNone"_s}};
    else if (model == u"Toledo"_s)
        defaults = {{u"balancabaudrate"_s, u"0 - 2400"_s},
                    {u"balancadatabits"_s, u"1 - 8"_s},
                    {u"balancaparity"_s, u"0 - Nula"_s}};
    // Leaves before EditRow, so a model without defaults does not mark the row as edited.
    if (defaults.empty() || !ConfigGrL.isOpen())
        return;
    EditRow(ConfigGrL);
    // The values go straight into the columns, not through the controls, which is why the boxes
    // are set by hand afterwards.
    for (const auto& [column, value] : defaults)
        ConfigGrL.fieldByName(column).setAsString(value);
    for (QComboBox* box : {CbBalancaBaudrate, CbBalancaDatabits, CbBalancaStopbits, CbBalancaParity})
        DbControls::setTextOf(box, localValue(controls_->columnOf(box)).trimmed());
}

// Opens the reader's port with the settings on the page, and stores the local row once the port
// has opened. The port stays open after the click, so that ComPort1RxChar can receive what is
// scanned.
void TConfiguracaoGlobal::CxCfBtTestarLeitorClick()
{
    // The settings below are read from the row, so what is still just typed in a control has to be
    // written there first.
    controls_->commitAll(&ConfigGrL);
    const QString baud = localValue(u"leitorbaudrate"_s).trimmed();
    if (baud == u"1200"_s || baud == u"2400"_s || baud == u"4800"_s || baud == u"9600"_s)
        readerBaudRate_ = baud.toInt();
    const QString data = localValue(u"leitordatabits"_s).trimmed();
    const QString stop = localValue(u"leitorstopbits"_s).trimmed();
    const QString name = SerialDeviceName(localValue(u"leitorporta"_s));

    // A port left open by an earlier test has to be closed, since QSerialPort refuses to open
    // twice.
    ComPort1->close();
    ComPort1->setPortName(name);
    ComPort1->setBaudRate(readerBaudRate_);
    // An empty or unknown text matches no branch and leaves the port's present setting: Qt's eight
    // bits at first, later that of the last test. The stop bits below work the same way, starting
    // from one.
    if (data == u"5"_s)
        ComPort1->setDataBits(QSerialPort::Data5);
    else if (data == u"6"_s)
        ComPort1->setDataBits(QSerialPort::Data6);
    else if (data == u"7"_s)
        ComPort1->setDataBits(QSerialPort::Data7);
    else if (data == u"8"_s)
        ComPort1->setDataBits(QSerialPort::Data8);
    if (stop == u"1"_s)
        ComPort1->setStopBits(QSerialPort::OneStop);
    else if (stop == u"1,5"_s)
        ComPort1->setStopBits(QSerialPort::OneAndHalfStop);
    else if (stop == u"2"_s)
        ComPort1->setStopBits(QSerialPort::TwoStop);
    // The reader's parity setting is not applied: the test port keeps none.
    ComPort1->setParity(QSerialPort::NoParity);
    ComPort1->setFlowControl(QSerialPort::NoFlowControl);
    // Read-only is enough, as nothing is sent to the reader.
    if (!ComPort1->open(QIODevice::ReadOnly)) {
        // Nothing about a test that could not run is stored.
        const QString reason = ComPort1->errorString();
        ui::ShowMessageBox(nickname() + u", Não foi possível abrir a Porta Serial ["_s + localValue(u"leitorporta"_s)
                               + u"] : "_s + reason + u" !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        // Leaves the method here. A plain message would let the code run on and store the row
        // below.
        ui::quietAbort();
    }
    // The post stores the whole local row, so other workstation settings changed on the screen are
    // stored with the reader's.
    EditRow(ConfigGrL);
    ConfigGrL.post();
}

// A scanned code may arrive in several pieces, each with its own readyRead, so every piece is
// joined to the text already shown: with "789" on display and "10" received, "78910" goes through
// KeepDigits. Latin-1 turns each byte into one character, so a piece can end anywhere.
void TConfiguracaoGlobal::ComPort1RxChar()
{
    const QString received = QString::fromLatin1(ComPort1->readAll());
    CxCfResultadoLeitor->setText(shell::KeepDigits(CxCfResultadoLeitor->text() + received, 50));
}

} // namespace admin::internal
