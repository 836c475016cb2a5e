// The workshop screen's dates set by a double click (the forecast and the
// conclusion of the header, the service start and end of an item), the
// colours of its grids, the table of situations, the object's history and
// the e-mail panel.
#include "workshop/oficinaservico.h"
#include "workshop/oficinadb.h"
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/ui/color.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/context.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QCompleter>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

// ------------------------------------------------------------------ grid colours

void TOficinaServico::coresDasGrades()
{
    // Items: a product's line by its kind (raw material, a line of its own
    // kind "L", a service in white letters); a column not typed into grey.
    itens_->setCellRule([this](int row, int column, int role) -> QVariant {
        // An empty QVariant means the rule has no colour to give; only the background and the
        // letters are answered here.
        if (row < 0 || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
            return {};
        const db::Query& d = db_->OsDetalhe;
        const auto& colunas = itens_->columns();
        // Tested before the data, so a column that is not typed into is grey even on a row without
        // a record or during an edit.
        if (column >= 0 && size_t(column) < colunas.size() && !colunas[size_t(column)].editable)
            return role == Qt::BackgroundRole ? ui::toQColor(0xE8E8E8) : QColor(Qt::black);
        // The grid may ask for a row beyond the last record; this keeps fieldAt() from being
        // called for it. While a line is being edited, no colour by kind is given either.
        if (!d.isOpen() || row >= d.recordCount() || db::editing(d))
            return {};
        if (d.fieldAt(row, u"CODIGO"_s).asString().trimmed().isEmpty())
            return {};
        // Only the first letter counts, in either case: "mp" is treated as "M".
        const QString tipo = d.fieldAt(row, u"CONVERTE"_s).asString().left(1).toUpper();
        if (tipo == u"M"_s)
            return role == Qt::BackgroundRole ? ui::toQColor(0x95FF95) : QColor(Qt::black);
        if (tipo == u"L"_s)
            return role == Qt::BackgroundRole ? ui::toQColor(0x7DA8FF) : QColor(Qt::black);
        if (tipo == u"S"_s)
            return role == Qt::BackgroundRole ? ui::toQColor(0xFF8A8A) : QColor(Qt::white);
        return {};
    });
    // Ledger rows: grey when read from the history; the letters by the due
    // date against the working date, blue once paid, purple of kind "8".
    pagamentos_->setCellRule([this](int row, int, int role) -> QVariant {
        if (row < 0 || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
            return {};
        const db::Query& r = db_->RecPag;
        if (!r.isOpen() || row >= r.recordCount())
            return {};
        // The history is recognised by the text of the query itself, so a change to how that SQL
        // names its table must be matched here.
        if (role == Qt::BackgroundRole)
            return r.sql.contains(u"from hstconta"_s, Qt::CaseInsensitive) ? ui::toQColor(0xE8E8E8) : QColor(Qt::white);
        const QDate hoje = shell::ParseDateText(cfg::get(hub_.settings, cfg::DataDisplay));
        const QDate vencimento = r.fieldAt(row, u"DATAVENCIMENTO"_s).asDate();
        QColor cor(Qt::black);
        // With a working date of the 10th, a due date of the 9th is red, the 10th stays black and
        // the 11th is green. A missing date on either side also stays black.
        if (vencimento.isValid() && hoje.isValid() && vencimento < hoje)
            cor = Qt::red;
        else if (vencimento.isValid() && hoje.isValid() && vencimento > hoje)
            cor = ui::toQColor(ui::clGreen);
        // The order of these tests is the priority: payment overrides the due date, so a late row
        // that was paid is blue, and kind "8" below overrides both.
        if (!r.fieldAt(row, u"DATAPAGAMENTO"_s).isNull())
            cor = Qt::blue;
        if (r.fieldAt(row, u"TIPO"_s).asString() == u"8"_s)
            cor = ui::toQColor(ui::clPurple);
        return cor;
    });
}

// ------------------------------------------------------------------ header dates

void TOficinaServico::DataCabecalhoDblClick(const QString& campo)
{
    db::Query& os = db_->Os;
    // Only an empty date is filled; one already there is left alone. A new header may still count
    // as empty while it is being edited, so editing is accepted too.
    if (!os.isOpen() || (os.isEmpty() && !db::editing(os)) || !os.textOf(campo).trimmed().isEmpty())
        return;
    // The guard lives only to the end of this block: it covers the opening of the edit, and the
    // rule is back before the date is written.
    if (campo == u"CONCLUSAOSERVICO"_s) {
        // Concluding is not changing the document: the edit rule stays out of this one edit.
        const TOficinaDb::SemRegraDeEdicao semRegra(*db_);
        if (!db::editing(os))
            os.edit();
    } else if (!db::editing(os)) {
        os.edit();
    }
    // The moment comes from the system clock, not from the working date. The header stays in edit;
    // nothing is posted here.
    os.fieldByName(campo).setAsDateTime(QDateTime::currentDateTime());
    mostrarCabecalho();
}

// ------------------------------------------------------------------ the item's service times

void TOficinaServico::postarCabecalho()
{
    db::Query& os = db_->Os;
    // Does nothing unless the header is being edited, so it can be called on every entry to the
    // item's fields.
    if (os.isOpen() && db::editing(os)) {
        // The company must be in the row before post(), which stores it and draws the number.
        os.fieldByName(u"EMPRESA"_s).setAsString(empresa());
        os.post();  // the first save draws the number
        // The detail is built again after post(), because a new document has its number only from
        // then on.
        db_->MontaDetalhe(0, u"recno"_s);
        mostrarCabecalho();
    }
}

// Saves the header before an item's service fields are used, so the item belongs to a document
// that already has its number. The focus flag is cleared only after that save has returned.
void TOficinaServico::ServicoEnter()
{
    postarCabecalho();
    focoCabecalho_ = false;
}

// Stamps the start or the end of the current item's service with the present moment. The end needs
// a start, and a date already filled is kept. The line is left in edit, not posted.
void TOficinaServico::ServicoDblClick(const QString& campo)
{
    db::Query& d = db_->OsDetalhe;
    if (!d.isOpen() || (d.isEmpty() && !db::editing(d)))
        return;
    // The focus moves to the start box before quietAbort(), which must not return: the code below
    // would otherwise fill in the end.
    if (campo == u"TERMINOSERVICO"_s && d.textOf(u"INICIOSERVICO"_s).trimmed().isEmpty()) {
        ui::ShowMessageBox(nick() + u", não é possível concluir o Serviço sem antes ter colocado a data do ínicio !!!"_s,
                           u"Operação Incorreta"_s, u"OK"_s, 0, ui::clRed);
        DbInicio->setFocus();
        ui::quietAbort();
    }
    if (!d.textOf(campo).trimmed().isEmpty())
        return;
    if (!db::editing(d))
        d.edit();
    d.fieldByName(campo).setAsDateTime(QDateTime::currentDateTime());
    itens_->refreshCurrent();
    mostrarServico();
}

// Copies both dates of the current item into their boxes, or blanks them when there is no line, so
// the dates of an earlier item do not remain on screen.
void TOficinaServico::mostrarServico()
{
    const db::Query& d = db_->OsDetalhe;
    const bool linha = d.isOpen() && (!d.isEmpty() || db::editing(d));
    for (auto [e, campo] : {std::pair{DbInicio, u"INICIOSERVICO"_s}, std::pair{DbFim, u"TERMINOSERVICO"_s}}) {
        e->setText(linha ? d.textOf(campo) : QString());
        // The text came from the record and not from the user, so the box must not count as typed
        // into.
        e->setModified(false);
    }
}

// ------------------------------------------------------------------ situations

void TOficinaServico::preencherSituacoes()
{
    // The situations the shop keeps are offered as the situation is typed.
    db::Query situacoes(&hub_.ZivaraRede);
    QStringList lista;
    // If the query does not open, the list stays empty and the field simply offers no suggestions.
    if (situacoes.open(u"select distinct descricao from tiposer order by descricao"_s))
        for (situacoes.first(); !situacoes.eof(); situacoes.next())
            lista << situacoes.textOf(u"DESCRICAO"_s);
    if (QLineEdit* situacao = campos_.value(u"TIPOSERVICO"_s)) {
        auto* c = new QCompleter(lista, situacao);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        // This method runs again after each edit of the table, so the earlier completer is removed
        // before the new one takes its place. On the first run there is none, and deleting null is
        // harmless.
        delete situacao->completer();
        situacao->setCompleter(c);
    }
}

// Opens the table of situations for editing with the situation field as its target. The
// suggestions are read again afterwards, so that they follow what was changed there, and then the
// header is shown anew.
void TOficinaServico::SituacaoClick()
{
    const ui::WaitCursor espera;
    shell::OpenLookupTableEditor(hub_, u"tiposer"_s, QString(), campos_.value(u"TIPOSERVICO"_s));
    preencherSituacoes();
    mostrarCabecalho();
}

// ------------------------------------------------------------------ history and e-mail

void TOficinaServico::BtHistoricoClick()
{
    const ui::WaitCursor espera;
    shell::Screens::open(hub_, stock::screens::HistoricoClick, {}, this, u"Histórico"_s);
}

// Builds the panel once and leaves it hidden. "Siga" goes on to SigaEmailClick() with the name
// typed, and "Esc" leaves through SaidaImpressaoClick().
void TOficinaServico::buildEmailPanel()
{
    PnEmail = ui::panel(this, u"PnEmail"_s);
    PnEmail->setFrameShape(QFrame::Box);
    AtencaoDe = ui::edit(PnEmail, u"AtencaoDe"_s, 260);
    SigaEmail = ui::button(PnEmail, u"SigaEmail"_s, u"Siga"_s);
    SaidaEmail = ui::button(PnEmail, u"SaidaEmail"_s, u"Esc"_s);
    using namespace ui::layout;
    Column{ui::label(PnEmail, u"LbEmail"_s, u"Enviar Email"_s), Row{ui::label(PnEmail, u"LbAtencaoDe"_s, u"  Atenção de:"_s), AtencaoDe},
           Row{Stretch{}, SigaEmail, SaidaEmail}}
        .attachTo(PnEmail);
    PnEmail->hide();
    // The click runs inside guard() because an exception must not escape from a slot into Qt's
    // event loop.
    connect(SigaEmail, &QPushButton::clicked, this, [this] { guard([this] { SigaEmailClick(); }); });
    connect(SaidaEmail, &QPushButton::clicked, this, [this] { SaidaImpressaoClick(); });
}

void TOficinaServico::SigaEmailClick()
{
    // Hiding the panel does not clear its box, so the name typed in AtencaoDe can still be read
    // below.
    PnEmail->hide();
    const db::Query& os = db_->Os;
    if (os.isOpen() && !os.isEmpty()) {
        // The e-mail window's own failures end there.
        ui::runGuarded([&] {
            // The values are passed by position, so their order must match what the e-mail screen
            // expects. The last one is a piece of SQL that begins with "and", made to follow an
            // existing condition; it leaves out the lines of kind "M".
            shell::Screens::open(hub_, printing::screens::CriarEmail,
                                 {u"os"_s, os.textOf(u"EMPRESA"_s), os.textOf(u"NUMERO"_s), u"Codigo"_s,
                                  cfg::text(hub_.settings, cfg::TituloNotaA4), AtencaoDe->text(), os.textOf(u"CLIENTE"_s),
                                  os.textOf(u"TIPO"_s), os.textOf(u"VENDEDOR"_s), u" and converte<>'M'"_s},
                                 this, u"Email"_s);
        });
    }
    // Reached with or without an open document, and also when the e-mail window failed, so the
    // focus returns to the header's date in each case.
    focar(u"OsData"_s);
}

} // namespace workshop::internal
