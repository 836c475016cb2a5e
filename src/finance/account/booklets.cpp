// "&Emissão de Carnê" and "&Boleto" of the customer account.
#include "finance/account/booklets.h"
#include "finance/account/vidacliente.h"
#include "finance/slips/bankreturn.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "printing/api/carne.h"
#include "shell/cfg.h"
#include "shell/components/popuppanel.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace finance::internal {

using namespace Qt::StringLiterals;

// Header total lookups in bookletDocumentTotal depend on this cut. It is made at the first "-F":
// in "VN-123/24-F02" that is position 9, so the nine characters before it come back.
QString bookletBaseNumber(const QString& documento)
{
    const qsizetype at = documento.indexOf(u"-F"_s);
    return at < 0 ? QString() : documento.left(at);
}

std::optional<double> bookletDocumentTotal(shell::HubContext& hub, const QString& empresa, const QString& documento)
{
    // The kind of document is read from the start of its base number, which picks the table to
    // ask. A document without "-F" gives an empty base, matches neither prefix and returns none
    // before a query is made.
    const QString base = bookletBaseNumber(documento);
    QString table;
    if (base.startsWith(data::kind::Sale))
        table = u"venda"_s;
    else if (base.startsWith(data::kind::ServiceOrder))
        table = u"os"_s;
    if (table.isEmpty())
        return std::nullopt;
    db::Query q(&hub.ZivaraRede);
    // A failed query and a number that is not in the table end the same way, with no value.
    // writeBookletRows turns that into a null in the row, so a total that could not be read is not
    // printed as zero.
    if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                     u"select total from "_s + table + u" where empresa="_s + db::quote(empresa)
                                         + u" and numero="_s + db::quote(base),
                                     false)
        || q.isEmpty())
        return std::nullopt;
    return q.numberOf(u"total"_s);
}

// Walks the debts two at a time, builds the column list and the value list side by side and
// inserts one row for each pair. A false return can leave the table emptied or partly filled, so
// the caller opens the preview only on true.
bool writeBookletRows(shell::HubContext& hub, const std::vector<BookletDebt>& debts, const QString& address)
{
    db::Query q(&hub.ZivaraLocal);
    if (!q.exec(u"delete from impcarne"_s))
        return false;
    const auto date = [](const QDate& d) { return d.isValid() ? db::sqlDate(d) : u"null"_s; };
    // Five debts make three rows: at is 0, 2 and 4, and recno, taken from at / 2 + 1, is 1, 2 and
    // 3.
    for (size_t at = 0; at < debts.size(); at += 2) {
        QStringList columns, values;
        for (int slot = 1; slot <= 4; ++slot) {
            // Slots 1 and 2 take the first debt of the pair, slots 3 and 4 the second. With at = 2
            // they hold debts 2, 2, 3 and 3.
            const size_t index = at + (slot <= 2 ? 0 : 1);
            // An odd count leaves the last pair with one debt. Slots 3 and 4 are then left out of
            // both lists, and the insert names the columns of slots 1 and 2 alone.
            if (index >= debts.size())
                break;
            const BookletDebt& d = debts[index];
            const std::optional<double> total = bookletDocumentTotal(hub, d.empresa, d.documento);
            const QString n = QString::number(slot);
            columns << u"Cli"_s + n << u"end"_s + n << u"emi"_s + n << u"ven"_s + n << u"doc"_s + n << u"tot"_s + n
                    << u"val"_s + n;
            // The values must stay in the order of the seven columns appended just above, because
            // the insert pairs the two lists by position.
            values << db::quote(d.cliente) << db::quote(address) << date(d.emissao) << date(d.vencimento)
                   << db::quote(d.documento) << (total ? db::sqlNumber(*total) : u"null"_s) << db::sqlNumber(d.valor);
        }
        if (!q.exec(u"insert into impcarne (recno,"_s + columns.join(u',') + u") values ("_s
                    + QString::number(at / 2 + 1) + u',' + values.join(u',') + u')'))
            return false;
    }
    return true;
}

// Built on the first call and handed back as it is afterwards. BtCarneClick refills the printer
// and the date on each opening, but it does not build the panel again.
QFrame* TVidaCliente::bookletPanel()
{
    if (PnCarne)
        return PnCarne;
    PnCarne = shell::popupPanel(this, u"PnCarne"_s);
    auto* padrao = new QRadioButton(u"Carnê Formulário Pré-Impresso Padrão Zivara"_s, PnCarne);
    // The object names given here are how BtCarneClick and SigaImprimeCarneClick find the controls
    // again. Both use the result of findChild without testing it, so a name must be changed in all
    // places together.
    padrao->setObjectName(u"CarnePadrao"_s);
    auto* completo = new QRadioButton(u"Carnê Impressão Completa"_s, PnCarne);
    completo->setObjectName(u"CarneCompleto"_s);
    auto* configuravel = new QRadioButton(u"Carnê Formulário Pré-Impresso Configuravel"_s, PnCarne);
    configuravel->setObjectName(u"CarneConfiguravel"_s);
    padrao->setChecked(true);
    auto* group = new QButtonGroup(PnCarne);
    for (QRadioButton* r : {padrao, completo, configuravel})
        group->addButton(r);
    QComboBox* printer = ui::combo(PnCarne, u"CbImpressora"_s);
    QLineEdit* emissao = ui::edit(PnCarne, u"EdEmissaoCarne"_s, 100);
    // With this mask a field left blank reads as "//" and not as an empty text, which is why
    // SigaImprimeCarneClick looks at the first two characters to learn whether a date was typed.
    emissao->setInputMask(u"99/99/9999"_s);
    // Enter goes from a choice to the printer box and from the printer box to
    // the print; other keys on them are swallowed but the arrows that move
    // between the choices.
    const auto buttons = enterEscButtons(
        PnCarne, u"SigaImprimeCarne"_s, u"SaidaCarne"_s, [this] { SigaImprimeCarneClick(); },
        {padrao, completo, configuravel, printer, emissao}, [this, printer](QObject* control, const QKeyEvent& key) {
            const bool enter = ui::isEnterKey(&key);
            const bool upDown = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down;
            if (control == printer) {
                if (enter)
                    SigaImprimeCarneClick();
                // Up and Down are let through so that the box can move along its list. Enter is
                // taken after it has started the print.
                return enter || !upDown;
            }
            if (qobject_cast<QRadioButton*>(control)) {
                if (enter)
                    printer->setFocus();
                return !upDown && key.key() != Qt::Key_Left && key.key() != Qt::Key_Right;
            }
            // The issue date is the control left over here; its keys go through so that it can be
            // typed.
            return false;
        });
    using namespace ui::layout;
    Column{ui::label(PnCarne, u"LbCarneTitulo"_s, u"Escolha o Tipo do Carnê"_s), padrao, completo, configuravel,
           Form{ui::label(PnCarne, QString(), u"Escolha a Impressora"_s), printer, br, ui::label(PnCarne, QString(), u"  Emissão :"_s),
                emissao},
           Row{Stretch{}, buttons[0], buttons[1]}}
        .attachTo(PnCarne);
    return PnCarne;
}

void TVidaCliente::BtCarneClick()
{
    if (!requireAccount(true))
        return;
    QFrame* panel = bookletPanel();
    auto* printer = panel->findChild<QComboBox*>(u"CbImpressora"_s);
    printer->clear();
    printer->addItems(print::printChoices());
    // findText gives -1 when the current printer is not among the choices, and the max below turns
    // that into the first entry.
    const int current = printer->findText(print::currentPrinter());
    printer->setCurrentIndex(std::max(0, current));
    // Today is filled in on each opening, so Enter without changes looks for debts issued today.
    // Clearing the field widens the search to the customer's open debts of any issue date.
    panel->findChild<QLineEdit*>(u"EdEmissaoCarne"_s)->setText(QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    shell::showCentred(this, panel, panel->findChild<QRadioButton*>(u"CarnePadrao"_s));
}

// Selects the debts, checks that there are some, and prints them in the layout chosen. The list by
// issue date must hold something before marks are considered; when there are marks, a second query
// then replaces that list.
void TVidaCliente::SigaImprimeCarneClick()
{
    QFrame* panel = bookletPanel();
    QLineEdit* emissao = panel->findChild<QLineEdit*>(u"EdEmissaoCarne"_s);
    const QString customer = Cliente.textOf(u"fantasia"_s);
    const QString typed = emissao->text();
    // This wider condition, with Tipo 8 and 2, stands when no date was typed. A date narrows it to
    // Tipo 2 issued on that day.
    QString where = u"Cliente="_s + db::quote(customer) + u" and (Tipo='8' or Tipo='2')"_s;
    if (shell::ParseIntegerText(typed.left(2)) > 0) {
        shell::ValidateDateText(typed, u"a data de Emissão"_s, emissao);
        where = u"Cliente="_s + db::quote(customer) + u" and Tipo='2' and DataDocumento="_s
                + db::sqlDate(shell::ParseDateText(typed));
    }
    // Returns the debts and their recnos in the same order. The recnos are not part of a booklet,
    // but they are needed at the end to clear the marks of exactly the debts that were used.
    const auto debtsOf = [this](const QString& condition) {
        std::vector<BookletDebt> list;
        std::vector<qint64> recnos;
        db::Query q(&hub_.ZivaraRede);
        hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select * from recpag where "_s + condition + u" order by DataVencimento,recno"_s, false);
        // A query that did not open ends the loop at once, so a failure reaches the caller as an
        // empty list.
        for (q.first(); q.isOpen() && !q.eof(); q.next()) {
            list.push_back({q.textOf(u"cliente"_s), q.textOf(u"documento"_s), q.textOf(u"empresa"_s),
                            q.fieldByName(u"datadocumento"_s).asDate(), q.fieldByName(u"datavencimento"_s).asDate(),
                            q.numberOf(u"valorprevisto"_s)});
            recnos.push_back(q.fieldByName(u"recno"_s).asInteger());
        }
        return std::pair{list, recnos};
    };
    auto [debts, recnos] = debtsOf(where);
    if (debts.empty()) {
        ui::ShowMessageBox(nick() + u", não existem Pagamentos em aberto com data de Emissão ["_s + typed
                               + u"] para emitir Carnê !!!"_s,
                           u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    panel->hide();
    const QString printer = panel->findChild<QComboBox*>(u"CbImpressora"_s)->currentText();
    // marked_ only tells that there are marks. Which debts they are comes from Anexado='C' in
    // recpag, limited to this customer.
    const bool marks = !marked_.empty();
    {
        const ui::WaitCursor wait;
        // The marked debts of this customer, whatever their issue date.
        if (marks)
            std::tie(debts, recnos) =
                debtsOf(u"Cliente="_s + db::quote(customer) + u" and (Tipo='8' or Tipo='2') and Anexado='C'"_s);
        const QString address = Cliente.textOf(u"endereco"_s) + u' ' + Cliente.textOf(u"bairro"_s);
        // The configurable layout is fed through the impcarne table and does not get the chosen
        // printer. The two other layouts take the slips from memory and share one call to
        // previewOrPrint.
        if (panel->findChild<QRadioButton*>(u"CarneConfiguravel"_s)->isChecked()) {
            if (writeBookletRows(hub_, debts, address))
                printing::previewQrCarne(hub_, this);
        } else {
            std::vector<printing::CarneDebt> slips;
            for (const BookletDebt& d : debts)
                slips.push_back({shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa), d.cliente, Cliente.textOf(u"endereco"_s),
                                 Cliente.textOf(u"bairro"_s), Cliente.textOf(u"cidade"_s), Cliente.textOf(u"cep"_s), d.documento,
                                 d.vencimento, d.valor});
            std::shared_ptr<report::FormPages> form;
            if (panel->findChild<QRadioButton*>(u"CarneCompleto"_s)->isChecked()) {
                auto full = std::make_shared<printing::TCarneImpressao>();
                // The debts must be in place before Monta is called.
                full->debts = slips;
                full->Monta();
                form = full;
            } else {
                auto standard = std::make_shared<printing::TCarneConfigurado>();
                standard->debts = slips;
                db::Query config(&hub_.ZivaraRede);
                // When the setting cannot be read or has no row, jurosMora keeps the value the
                // object was created with.
                if (hub_.sql().OpenQueryRetrying(config, hub_.ZivaraRede, u"select JurosMora from configgr limit 1"_s, false)
                    && !config.isEmpty())
                    standard->jurosMora = config.numberOf(u"JurosMora"_s);
                standard->Monta();
                form = standard;
            }
            printing::previewOrPrint(hub_, this, form, printer);
        }
    }
    if (marks) {
        // Only this customer's printed marks are cleared; its debts show again.
        for (qint64 recno : recnos)
            rules_.markDebt(recno, false);
        // The set is emptied before the reload so that the grid, which colours rows by marked_, is
        // drawn without the orange. The true passed next keeps the rates now on the screen.
        marked_.clear();
        AnalisaCredito(true);
    }
}

void TVidaCliente::BtBoletoClick()
{
    if (!requireAccount())
        return;
    // RecPag is the list shown in the grid, so an empty grid stops here without asking the
    // database.
    if (RecPag.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Não existe Pagamentos Associados Impossível emitir Boleto."_s, u"Atenção"_s, u"ERRO"_s, 0,
                           ui::clRed);
        return;
    }
    {
        // The block limits the wait cursor to the reading and to the filling of the slip table; it
        // is over before the slip screen opens.
        const ui::WaitCursor wait;
        // The debts of the grid, only the marked ones when any is marked.
        db::Query debts(&hub_.ZivaraRede);
        // The same document prefix that filters the grid is applied here: "VN-12" typed there
        // takes the documents that start with VN-12.
        const QString document = DocumentoFinanceiro->text().trimmed();
        hub_.sql().OpenQueryRetrying(debts, hub_.ZivaraRede,
                                     u"select * from recpag where Cliente="_s + db::quote(Cliente.textOf(u"fantasia"_s))
                                         + u" and (Tipo='8' or Tipo='2')"_s
                                         + (document.isEmpty() ? QString()
                                                               : u" and Documento like "_s + db::quote(db::likeText(document) + u"%"_s))
                                         + u" order by DataVencimento,recno"_s,
                                     false);
        // The recnos go along as text. With no marks the list stays empty, which stands for the
        // whole set of debts.
        QStringList marked;
        for (qint64 recno : marked_)
            marked << QString::number(recno);
        fillSlipTable(hub_, debts, marked);
    }
    // loadDebts, run by AnalisaCredito below, returns to the debt the cursor was on. Putting the
    // cursor on the first row now makes it come back there.
    if (!RecPag.isEmpty())
        DbgRecPag->setCurrentIndex(DbgRecPag->model()->index(0, 0));
    shell::Screens::open(hub_, finance::screens::BoletoMostrar, {}, this, u"Emitir Boleto Bancário"_s);
    AnalisaCredito(true);
    DbgRecPag->setFocus();
}

} // namespace finance::internal
