// The errata letter of a fiscal note: the corrections typed in the panel
// "Descrição da Errata da Nota Fiscal" printed as a plain monospace text
// page to the customer (or, for an internal entry, the supplier).
#include "stock/movement/screen/errata.h"
#include "stock/movement/screen/panelkeys.h"
#include "stock/movement/internal.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/print/pages.h"
#include "platform/print/textpages.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPaintDevice>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

// Builds the letter from its argument alone, with no database or screen access, so the same
// ErrataLetter with a valid day gives the same lines. Columns are kept by literal spaces, which
// line up just in a fixed-pitch font. Blank fields still print their captions, so an addressee
// that was not found leaves the form's shape intact.
QStringList errataLetter(const ErrataLetter& l)
{
    static const char* const months[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho",
                                         "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // QDate::month() is 0 for an invalid date, and months[month() - 1] would then read before the
    // array. The fallback keeps that index between 0 and 11.
    const QDate today = l.today.isValid() ? l.today : QDate::currentDate();
    QStringList out;
    // The day is padded to two digits, so day 5 in March prints as "05 de Março de" and the year,
    // right after the city and its comma. In the addressee line a name unlike the trade name
    // prints as name(party). When both are blank or equal, the party stands alone, so a customer
    // missing from the register is still named.
    out << u" "_s
        << QString(47, u' ') + l.city + u","_s + QString::number(today.day()).rightJustified(2, u'0') + u" de "_s
               + QString::fromUtf8(months[today.month() - 1]) + u" de "_s + QString::number(today.year())
        << u" "_s << u"A"_s
        << (l.name != l.tradeName ? l.name + u"("_s + l.party + u")"_s : l.party)
        << u"Endereço: "_s + l.address
        << u"Bairro  : "_s + l.district + u"                  Cep:"_s + l.zip
        << u"Cidade  : "_s + l.town + u"         Estado:"_s + l.state
        << u"CGC     : "_s + l.taxId + u"                  Inscrição:"_s + l.stateRegistration
        << QString() << u"Prezado(s) Senhor(es)"_s << QString() << QString()
        << u"Ref.: Conferência de Documento Fiscal e Comunicação de Incorreções"_s
        << u"Nossa Nota Fiscal No.:"_s + l.nf + u" Série Única de "_s + l.date
        << QString() << QString()
        << u"  Em Face o que determina a legislação vigente, vimos pela presente comunicar-les"_s
        << u"que a nota Fiscal em referência contém a(s)  irregularidade(s) que abaixo citamos"_s
        << u"cuja correção solicitamos seja providenciada imediatamente."_s << QString()
        << u"          CÓDIGOS COM IRREGULARIDADES / RETIFICAÇÕES A SEREM CONSIDERADAS"_s << QString();
    // Splitting an empty text gives one empty string, which would add a blank line to the letter,
    // hence the test. Otherwise blank lines between corrections survive: "a", an empty line and
    // "b" come out as three lines.
    if (!l.corrections.isEmpty())
        out << l.corrections.split(u'\n');
    out << QString() << QString() << QString() << QString()
        << u"                   PEDIMOS A GENTILEZA DE CONSIDERAR O CORRETO"_s
        << u"                   --------------------------------------------"_s
        << u"  Para evitar-se qualquer sanção fiscal solicitamos  acusarem o recebimento desta"_s
        << u"na Cópia que acompanha devendo a via de V.S(as) ficar arquivada  juntamente com a"_s
        << u"nota Fiscal em questão."_s << QString() << QString()
        << u"    DATA_____/_____/_____                               Atenciosamente,           "_s << QString() << QString()
        << u"   _________________________________      _______________________________________"_s
        << u"   Acusamos o recebimento da 1a. via                  Carimbo e Assinatura "_s << QString() << QString()
        << QString();
    return out;
}

// Builds the panel once and leaves it hidden until open(). The window's print panel PnImprimir has
// to exist before this runs, because its fields are looked up here to share the key handler.
ErrataLetterPanel::ErrataLetterPanel(DocumentContext& screen) : screen_(screen)
{
    using namespace ui::layout;
    QWidget& window = screen_.documentWindow();
    panel_ = ui::panel(&window, u"PnErrata"_s);
    QLabel* title = ui::label(panel_, u"LbErrata"_s, u"Descrição da Errata da Nota Fiscal"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    corrections_ = new QPlainTextEdit(panel_);
    corrections_->setObjectName(u"MemoErrata"_s);
    // Tab moves on to the buttons and puts no tab character into the text, whose lines are printed
    // as typed.
    corrections_->setTabChangesFocus(true);
    QFont mono(u"Monospace"_s);
    // The style hint makes Qt choose another fixed-pitch font where "Monospace" is not installed,
    // so what is typed lines up as it will in the printed letter.
    mono.setStyleHint(QFont::TypeWriter);
    corrections_->setFont(mono);
    QPushButton* siga = ui::button(panel_, u"SigaErrata"_s, u"Siga"_s);
    siga->setToolTip(u"Executar"_s);
    QPushButton* esc = ui::button(panel_, u"SaidaErrata"_s, u"Esc"_s);
    esc->setToolTip(u"Saída"_s);
    QObject::connect(siga, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { print(); }); });
    QObject::connect(esc, &QPushButton::clicked, panel_, [this] { ui::runGuarded([this] { leave(); }); });
    // Every key restarts the idle film; Esc leaves the letter, in the
    // print panel's fields as well.
    QWidget* print = window.findChild<QWidget*>(u"PnImprimir"_s);
    const auto printField = [print](const QString& name) { return print->findChild<QWidget*>(name); };
    // The handler answers true for Esc, which it has dealt with, and false for other keys, for
    // which it does no more than restart the timer.
    onPanelKeys({corrections_, printField(u"CbTipoListagem"_s), printField(u"Att"_s), printField(u"EdCsll"_s),
                 printField(u"EdPis"_s), printField(u"EdCofins"_s)},
                [this](int key) {
                    screen_.documentHub().clock().restartIdleTimer();
                    if (key != Qt::Key_Escape)
                        return false;
                    leave();
                    return true;
                });
    Column{Margins{8, 8, 8, 8}, Spacing{4}, title, corrections_, Row{Stretch{}, siga, esc}}.attachTo(panel_);
    panel_->setFrameShape(QFrame::Box);
    panel_->setAutoFillBackground(true);
    panel_->resize(640, 320);
    panel_->hide();
}

void ErrataLetterPanel::open()
{
    screen_.documentWindow().findChild<QWidget*>(u"PnImprimir"_s)->hide();
    screen_.showPanel(*panel_, corrections_);
}

void ErrataLetterPanel::leave()
{
    panel_->hide();
    screen_.focusList();
}

// Hides the panel before anything else, so it is gone also when there is no current document and
// nothing prints; lastLetter_ then keeps the previous letter. The memo's text outlives the hiding
// and is read afterwards.
void ErrataLetterPanel::print()
{
    panel_->hide();
    shell::HubContext& hub = screen_.documentHub();
    db::Query& v = screen_.documentModule().Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    // The member today is not filled here and stays invalid, which makes errataLetter take the
    // current date.
    ErrataLetter letter;
    letter.city = shell::cfg::text(hub.settings, shell::cfg::CidadePadrao);
    letter.party = v.textOf(u"CLIENTE"_s);
    letter.nf = v.textOf(u"NF"_s);
    letter.date = v.textOf(u"DATA"_s);
    letter.corrections = corrections_->toPlainText();
    // The addressee by its trade name; one not found leaves its lines blank.
    const bool supplier = screen_.documentKind() == Kind::EntradaInterno;
    db::Query party(&hub.ZivaraRede);
    // The register is searched by trade name, since that is what the document's CLIENTE holds;
    // limit 1 takes one row where several share it. Kinds other than EntradaInterno look in
    // cliente.
    if (firstRow(hub, party, u"select * from "_s + (supplier ? u"fornec"_s : u"cliente"_s) + u" where fantasia="_s
                                 + db::quote(letter.party) + u" limit 1"_s)) {
        letter.name = txt(party, u"NOME"_s);
        letter.tradeName = txt(party, u"FANTASIA"_s);
        // A supplier keeps its whole address in ENDERECO, while a customer's is joined from three
        // columns. The two separating spaces are put in even when LOGRADOURO or NUMERO is blank.
        letter.address = supplier ? txt(party, u"ENDERECO"_s)
                                  : txt(party, u"LOGRADOURO"_s) + u' ' + txt(party, u"ENDERECO"_s) + u' ' + txt(party, u"NUMERO"_s);
        letter.district = txt(party, u"BAIRRO"_s);
        letter.zip = txt(party, u"CEP"_s);
        letter.town = txt(party, u"CIDADE"_s);
        letter.state = txt(party, u"ESTADO"_s);
        letter.taxId = txt(party, u"CGC"_s);
        letter.stateRegistration = txt(party, u"INSCRICAOESTADUAL"_s);
    }
    // Kept in the member before printing starts, so lastLetter() gives these lines even if the
    // preview is closed without printing.
    lastLetter_ = errataLetter(letter);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so each one set needs one restore. The destructor gives it back
    // on a throw as well, and being declared before pages it outlasts them.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    print::TextPages pages(lastLetter_);
    print::PrintOrPreviewReport(&screen_.documentWindow(), pages, screen_.printMode());
}

} // namespace stock::internal
