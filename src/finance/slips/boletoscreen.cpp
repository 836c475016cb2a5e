// "Emitir Boleto Bancário".
#include "finance/slips/boletoscreen.h"
#include "finance/slips/slipdesigner.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace finance::internal {

using namespace Qt::StringLiterals;

// Runs the dialog that issues the bank slips waiting in the `boleto` table. The first showing
// loads the banks and the rows and moves to a bank, whose free text and payment-place flag fill
// the editable fields. Siga then takes one of three paths: full-page slips through the issuer and
// a batch, the day's batch file, or a matrix form printed by the bank's stored layout. The current
// bank in bank_ is shared by all of this: moveToBank sets it and overwrites the fields, saveBank
// writes the fields back, so edits must be saved before moving on. Refusals pass through refuse,
// which closes the dialog.
TBoletoBancario::TBoletoBancario(shell::HubContext& hub, bool lote, QWidget* parent)
    : ui::Screen(parent), hub_(hub), issuer_(hub), rows_(std::make_unique<db::Query>(&hub.Tmp))
{
    setObjectName(u"TBoletoBancario"_s);
    setWindowTitle(u"Emitir Boleto Bancário"_s);
    buildScreen();
    CkLote->setVisible(lote);
}

TBoletoBancario::~TBoletoBancario() = default;

void TBoletoBancario::buildScreen()
{
    LbBanco = ui::label(this, u"LbBanco"_s);
    QFont big = LbBanco->font();
    big.setPointSize(14);
    big.setBold(true);
    LbBanco->setFont(big);
    LbBanco->setStyleSheet(u"color: white; background: navy; padding: 4px;"_s);
    DbObservacaoBanco = new QPlainTextEdit(this);
    DbObservacaoBanco->setObjectName(u"DbObservacaoBanco"_s);
    // Tab leaves the memo instead of being typed into the text that is stored for the bank.
    DbObservacaoBanco->setTabChangesFocus(true);
    DbObservacaoBanco->setFixedHeight(70);
    const ui::CaptionedField memo =
        ui::captioned(this, u"PnObservacao"_s, u"Descrição Livre no Boleto Bancário"_s, DbObservacaoBanco);
    CkBoletoLazer = new QCheckBox(u"Boleto Completo ( Lazer ou DeskJet )"_s, this);
    CkBoletoLazer->setObjectName(u"CkBoletoLazer"_s);
    CkBoletoLazer->setChecked(true);
    CkLote = new QCheckBox(u"Arquivo de Lote ( Lazer ou DeskJet )"_s, this);
    CkLote->setObjectName(u"CkLote"_s);
    CkBoletoMatricial = new QCheckBox(u"Boleto Maticial"_s, this);
    CkBoletoMatricial->setObjectName(u"CkBoletoMatricial"_s);
    LbBancoMatricial = ui::label(this, u"LbBancoMatricial"_s, u"Banco"_s);
    CbBancoMatricial = ui::combo(this, u"CbBancoMatricial"_s);
    CkUnico = new QCheckBox(u"Gerar um Valor único de Boleto"_s, this);
    CkUnico->setObjectName(u"CkUnico"_s);
    DBCheckBox1 = new QCheckBox(u"Imprima no Campo Local do Pagamento"_s, this);
    DBCheckBox1->setObjectName(u"DBCheckBox1"_s);
    DefineImpressora = ui::button(this, u"DefineImpressora"_s, u"Impressora"_s);
    SigaBoleto = ui::button(this, u"SigaBoleto"_s, u"&Siga"_s);
    SaidaBoleto = ui::button(this, u"SaidaBoleto"_s, u"Esc"_s);
    ConfigurarBoleto = ui::button(this, u"ConfigurarBoleto"_s, u"Configurar Boleto Bancário Matricial"_s);
    PnEvolucao = ui::panel(this, u"PnEvolucao"_s);
    Evolucao = new QProgressBar(PnEvolucao);
    Evolucao->setObjectName(u"Evolucao"_s);
    PnEvolucao->hide();
    model_ = new ui::QueryGridModel(this);
    // The grid reads the rows_ object itself, so later code reopens that same query and calls
    // reload on the model rather than making a new query.
    model_->bind(*rows_, {{.field = u"DataVencimento"_s, .title = u"Vencimento"_s},
                          {.field = u"Documento"_s, .title = u"Documento"_s},
                          {.field = u"Cliente"_s, .title = u"Cliente"_s},
                          {.field = u"ClienteConta"_s, .title = u"Conta"_s},
                          {.field = u"NumeroDocumento"_s, .title = u"Nosso Número"_s},
                          {.field = u"ValorPrevisto"_s, .title = u"Valor"_s, .alignment = int(Qt::AlignRight | Qt::AlignVCenter),
                           .text = [](const db::Field& f) {
                               // Brazilian separators with two decimals: 1234.5 shows as
                               // "1.234,50".
                               return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(f.asFloat(), 'f', 2);
                           }}});
    GridBoleto = ui::gridView(this, u"GridBoleto"_s, model_, 20);
    GridBoleto->setFocusPolicy(Qt::NoFocus);
    LbBancoMatricial->hide();
    CbBancoMatricial->hide();

    using namespace ui::layout;
    Row{Margins{}, Evolucao}.attachTo(PnEvolucao);
    Column{Margins{8, 8, 8, 8},
           LbBanco,
           memo.panel,
           with(GridBoleto).stretch(1),
           Grid{CkBoletoLazer, CkUnico, br, CkLote, DBCheckBox1, br, CkBoletoMatricial,
                Row{LbBancoMatricial, with(CbBancoMatricial).stretch(1)}},
           PnEvolucao,
           Row{DefineImpressora, ConfigurarBoleto, Stretch{}, SigaBoleto, SaidaBoleto}}
        .attachTo(this);
    resize(640, 480);
    setEscapeButton(SaidaBoleto);

    // `clicked` fires for the user's clicks only, so the setChecked calls inside Check do not call
    // it again.
    for (QCheckBox* box : {CkBoletoLazer, CkLote, CkBoletoMatricial})
        connect(box, &QCheckBox::clicked, this, ui::guarded([this, box] { Check(box); }));
    connect(SigaBoleto, &QPushButton::clicked, this, ui::guarded([this] { SigaBoletoClick(); }));
    connect(SaidaBoleto, &QPushButton::clicked, this, [this] { reject(); });
    connect(ConfigurarBoleto, &QPushButton::clicked, this, ui::guarded([this] { ConfigurarBoletoClick(); }));
    connect(DefineImpressora, &QPushButton::clicked, this, ui::guarded([this] { hub_.printers().ShowPrinterChoice(); }));
    // The blank entry stands for no choice and leaves the current bank alone.
    connect(CbBancoMatricial, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            moveToBank(text);
    });
}

void TBoletoBancario::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    // A dialog gets further show events, for instance after being minimised; loading again then
    // would throw away the bank chosen and the text typed.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TBoletoBancario::FormShow()
{
    banks_.clear();
    db::Query b;
    if (hub_.sql().OpenQueryRetrying(b, hub_.ZivaraRede, u"select descricao from banco order by descricao"_s, false))
        for (b.first(); !b.eof(); b.next())
            banks_ << b.textOf(u"descricao"_s).trimmed();
    // Filling the combo changes its current text, which would otherwise call moveToBank for an
    // entry nobody picked.
    CbBancoMatricial->blockSignals(true);
    CbBancoMatricial->clear();
    // The leading blank makes the user name a bank for a matrix slip: matricial refuses to go on
    // while it is selected.
    CbBancoMatricial->addItem(QString());
    CbBancoMatricial->addItems(banks_);
    CbBancoMatricial->blockSignals(false);
    hub_.sql().OpenQueryRetrying(*rows_, hub_.Tmp, u"select * from boleto order by Recno"_s, false);
    model_->reload();
    // The first bank by name is only a fallback. When the first row's account names a bank in the
    // list, the move below replaces it; an unknown name makes moveToBank answer false and the
    // fallback stays.
    if (!banks_.isEmpty())
        moveToBank(banks_.first());
    if (!rows_->isEmpty()) {
        db::Query a;
        if (hub_.sql().OpenQueryRetrying(a, hub_.ZivaraRede,
                                         u"select nomebanco from conta where clienteconta="_s
                                             + db::quote(rows_->textOf(u"ClienteConta"_s).trimmed()),
                                         false)
            && !a.isEmpty())
            moveToBank(a.textOf(u"nomebanco"_s).trimmed());
    }
    CkBoletoLazer->setFocus();
}

// Makes a bank of the loaded list the current one and shows its stored text and flag. The name is
// matched without regard to case or outer spaces, and bank_ takes the list's spelling, which the
// later SQL conditions use. With no match nothing changes, so callers may try a name that might
// not be a bank.
bool TBoletoBancario::moveToBank(const QString& description)
{
    for (const QString& b : banks_)
        if (b.compare(description.trimmed(), Qt::CaseInsensitive) == 0) {
            bank_ = b;
            LbBanco->setText(b);
            db::Query q;
            if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Instrucao, EmitirLocal from banco where descricao="_s + db::quote(b),
                                             false)
                && !q.isEmpty()) {
                DbObservacaoBanco->setPlainText(q.textOf(u"Instrucao"_s));
                DBCheckBox1->setChecked(q.textOf(u"EmitirLocal"_s).trimmed().toUpper() == u"T"_s);
            }
            return true;
        }
    return false;
}

// Keeps the full-page slip exclusive of the other two boxes, which may be checked together;
// SigaBoletoClick then lets the batch file win. The bank combo shows only while the matrix box is
// checked.
void TBoletoBancario::Check(QCheckBox* clicked)
{
    if (clicked == CkBoletoLazer && CkBoletoLazer->isChecked()) {
        CkBoletoMatricial->setChecked(false);
        CkLote->setChecked(false);
    }
    if (clicked == CkLote && CkLote->isChecked())
        CkBoletoLazer->setChecked(false);
    if (CkBoletoMatricial->isChecked())
        CkBoletoLazer->setChecked(false);
    LbBancoMatricial->setVisible(CkBoletoMatricial->isChecked());
    CbBancoMatricial->setVisible(CkBoletoMatricial->isChecked());
}

// Stores the free text and the payment-place flag ("T" or "F") on the current bank's row, found by
// its description. Without a current bank there is no row to write to.
void TBoletoBancario::saveBank()
{
    if (bank_.isEmpty())
        return;
    hub_.sql().ExecNetworkSql(u"update banco set Instrucao="_s + db::quote(DbObservacaoBanco->toPlainText()) + u", EmitirLocal="_s
                              + db::quote(DBCheckBox1->isChecked() ? u"T"_s : u"F"_s) + u" where descricao="_s + db::quote(bank_));
}

// Tells the user, closes the dialog and abandons the action in hand. Callers count on it not
// returning: matricial dereferences the layout straight after refusing a missing one, and
// MontaBoletoLazer would go on to print a refused batch.
void TBoletoBancario::refuse(const SlipRefusal& refusal)
{
    ui::ShowMessageBox(refusal.text, u"Atenção"_s, refusal.kind);
    reject();
    ui::quietAbort();
}

void TBoletoBancario::SigaBoletoClick()
{
    CkBoletoLazer->setFocus();
    try {
        // The batch box is hidden when the screen was opened without `lote`, so its check counts
        // only while it can be seen.
        if (CkLote->isVisible() && CkLote->isChecked())
            lote();
        else if (CkBoletoLazer->isChecked())
            MontaBoletoLazer();
        else
            matricial();
    } catch (const SlipError& e) {
        // The bank's rules refused a title: told, nothing printed or written.
        refuse(SlipRefusal{e.message(), u"ERRO"_s});
    }
}

void TBoletoBancario::MontaBoletoLazer()
{
    // The edits are stored before any title is filled.
    saveBank();
    TLayoutBoleto batch;
    const QString logo = hub_.inProgramFolder(u"bmp/logoboleto.bmp"_s);
    // The logo is optional; without the file the batch keeps whatever it has by default.
    if (QFile::exists(logo))
        batch.logo.load(logo);
    TRLBRemessa remessa;
    PnEvolucao->show();
    // The issuer reports its progress through the callback and hands back a refusal, if there is
    // one, instead of showing it. The bar is repainted by hand because no events are processed
    // during the loop.
    const auto refused = issuer_.fillTitles(true, false, &batch, remessa, [this](int done, int total) {
        Evolucao->setMaximum(total);
        Evolucao->setValue(done);
        Evolucao->repaint();  // the bar moves while the slips are made
    });
    PnEvolucao->hide();
    // The rows are read again before a refusal is looked at, so the grid shows the table as
    // filling the titles left it.
    hub_.sql().OpenQueryRetrying(*rows_, hub_.Tmp, u"select * from boleto order by Recno"_s, false);
    model_->reload();
    if (refused)
        refuse(*refused);
    // No printer: the slips go to a PDF file, and the user is told where.
    const print::PrintOutcome out = batch.ImprimirOuPdf();
    // A failed print is told as an error. A successful one is told only when there is something to
    // say, such as where the PDF went; otherwise the screen stays silent and open.
    if (!out.printed)
        ui::ShowMessageBox(shell::withNickname(u"não foi possível imprimir os Boletos: "_s + out.told), u"Atenção"_s, u"ERRO"_s);
    else if (!out.told.isEmpty())
        ui::ShowMessageBox(shell::withNickname(u"Boletos: "_s + out.told), u"Atenção"_s, u"OK"_s, 0, ui::clGreen);
    DbObservacaoBanco->setFocus();
}

void TBoletoBancario::lote()
{
    QString path;
    // `path` is used only after this check, as the success message names the folder from it.
    if (const auto refused = issuer_.dayBatch(&path))
        refuse(*refused);
    ui::ShowMessageBox(shell::withNickname(u"Arquivo de Lote Gerado com Sucesso na Pasta "_s + path + u" !!!"_s), u"Atenção"_s,
                       u"ERRO"_s, 0, ui::clGreen);
    accept();
}

void TBoletoBancario::matricial()
{
    // The choice is demanded only while the combo is on show; the screen stays open so that the
    // user can make it.
    if (CbBancoMatricial->isVisible() && CbBancoMatricial->currentText().isEmpty()) {
        ui::ShowMessageBox(shell::withNickname(u"Para Boleto Matricial é necessário informar o Banco !!!"_s), u"Atenção"_s,
                           u"ERRO"_s);
        CbBancoMatricial->setFocus();
        ui::quietAbort();
    }
    // Must come before the move below, which changes bank_ and replaces the text and flag with
    // those of another bank, losing what was typed.
    saveBank();
    // A row whose account bears a bank's name prints on that bank's form.
    if (!rows_->isEmpty())
        moveToBank(rows_->textOf(u"ClienteConta"_s));
    const std::optional<MatrixLayout> layout = readMatrixLayout(hub_, bank_);
    // A layout whose instruction field lies at top 0 counts as not configured, just like one that
    // cannot be read.
    if (!layout || layout->instrucaoPos.top == 0)
        refuse(SlipRefusal{shell::withNickname(u"não é possível imprimir Boleto para o ["_s + bank_
                                               + u"] pois ele não foi configurado, para configurar Click no Botão abaixo !!!"_s),
                           u"ERRO"_s});
    // The rows are prepared before the report is built on the same layout, with the single-value
    // choice passed along.
    issuer_.prepareMatrixRows(*layout, CkUnico->isChecked());
    TBoletoImpressao report(hub_, *layout);
    hide();
    print::PrintOrPreviewReport(this, report, u"V"_s);
    accept();
}

void TBoletoBancario::ConfigurarBoletoClick()
{
    // Moves by the first row's account as matricial does, so that the form designed is the one a
    // matrix print would use; a name that is no bank leaves the current one.
    if (!rows_->isEmpty())
        moveToBank(rows_->textOf(u"ClienteConta"_s));
    const QString bank = bank_;
    hide();
    // The designer gets this dialog's parent, as the dialog itself is hidden by now and closes
    // once the designer returns.
    TDefineBoleto::TestaBoleto(hub_, parentWidget(), bank);
    reject();
}

// Shows the screen modally and returns when it closes. Whether slips were issued or the user gave
// up is not passed on to the caller.
void TBoletoBancarioMostrar(shell::HubContext& hub, QWidget* parent, bool lote)
{
    TBoletoBancario screen(hub, lote, parent);
    screen.exec();
}

} // namespace finance::internal
