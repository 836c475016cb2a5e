// The table map and the table operations of the front screen: the map's
// build with its counters and idle marks, focusing a table, occupying and
// freeing one, and the table checks of the pre-account and payment panels.
#include "restaurant/tablecounts.h"
#include "restaurant/salao.h"
#include "fiscal/api/pole.h"
#include <QCheckBox>
#include "restaurant/ruzavirdb.h"
#include "restaurant/tablemap.h"
#include "restaurant/itemcancel.h"
#include "restaurant/transfers.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// The pictures of the map in the image list's order: occupied, pre-account,
// free, inactive. A picture missing from the program's bmp folder is drawn
// as an empty glyph of the state's colour.
QIcon statePicture(shell::HubContext& hub, int index)
{
    // The two arrays are read with the same index, and MontaMesa hands out the same numbers as
    // picture values, so a change of order here has to be made there too.
    static const char* files[] = {"mesaativa.bmp", "mesaconta.bmp", "mesalivre.bmp", "mesainativa.bmp"};
    static const QColor colours[] = {Qt::blue, Qt::red, QColor(0, 128, 0), QColor(0, 0, 128)};
    QPixmap p(hub.inProgramFolder(u"bmp/"_s + QString::fromLatin1(files[index])));
    if (p.isNull()) {
        p = QPixmap(32, 32);
        // A new QPixmap holds undefined pixels, so it is cleared before the outline is drawn.
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setPen(QPen(colours[index], 2));
        painter.drawRect(3, 3, 26, 26);
    }
    return QIcon(p);
}

// A "yyyy-MM-dd hh:mm:ss" text's day and time; false when it is not one.
bool readClock(QStringView t, QDate& day, QTime& time)
{
    // The fixed length keeps the slices below inside the text. The separators are not looked at,
    // so "2024-05-01T12:30:00" reads as well as the form with a space.
    if (t.size() != 19)
        return false;
    bool ok[6];
    // day and time are written even when the result turns out false, so a caller may use them
    // after a true result alone.
    day = QDate(t.mid(0, 4).toInt(&ok[0]), t.mid(5, 2).toInt(&ok[1]), t.mid(8, 2).toInt(&ok[2]));
    time = QTime(t.mid(11, 2).toInt(&ok[3]), t.mid(14, 2).toInt(&ok[4]), t.mid(17, 2).toInt(&ok[5]));
    return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) && day.isValid() && time.isValid();
}

// The moment comes from the text of the DataHoraDisplay setting, so that table ages are measured
// against that clock and not the computer's own.
QDateTime serverMoment(shell::HubContext& hub)
{
    // The clock's text is read once while it shows the same second.
    static thread_local QString shown;
    static thread_local QDateTime read;
    const QString text = shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay);
    if (read.isValid() && text == shown)
        return read;
    QDate day;
    QTime time;
    // An unreadable text gives the computer's clock and leaves the cached pair alone, so the
    // setting is tried again at the next call.
    if (!readClock(shell::DateTimeTextToSql(text), day, time))
        return QDateTime::currentDateTime();
    shown = text;
    return read = QDateTime(day, time);
}

// A clock time's seconds as they read, the calendar's and the day's.
qint64 clockSeconds(QDate day, QTime time) { return day.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000; }

// Whether a table last ordered at `text` (the map's "yyyy-MM-dd hh:mm:ss",
// empty when never) is idle at `now`: more than `seconds` of real time
// elapsed. The clock times are compared as they read: a clock change moves
// them by two hours at most, and `clocksSteady` says none happened in the
// last `seconds` and three hours, where they tell the real time elapsed.
// Otherwise the time zone is asked.
bool idleSince(QStringView text, const QDateTime& now, qint64 nowClock, int seconds, bool clocksSteady)
{
    QDate day;
    QTime time;
    // An empty text fails the length test in readClock and so counts as idle, as does a malformed
    // one.
    if (!readClock(text, day, time))
        return true;
    const qint64 age = nowClock - clockSeconds(day, time);
    // With seconds at 1800, a reading older than 9000 is idle whatever the clock did, because
    // taking two hours away still leaves more than 1800.
    if (age > qint64(seconds) + 7200)
        return true;
    // An age of exactly the limit is not yet idle. A negative age, from an order stamped later
    // than now, falls through to the date arithmetic below.
    if (clocksSteady && age >= 0)
        return age > seconds;
    return QDateTime(day, time).secsTo(now) > seconds;
}

} // namespace

// Remakes the picture map, the grid's position, or both, depending on the page shown. A null
// sender gives a silent build: the waiter label of the picture map is left alone and no focus is
// moved. mapRead may carry the map's rows already read, which saves the query; ordered then names
// a table that is treated as busy since orderedAt.
void TRestaurante::MontaMesa(QWidget* sender, const QString& mapRead, const QString& ordered, const QString& orderedAt)
{
    const bool silent = sender == nullptr;   // the refresh timer's
    building_ = true;
    // The pictures are also built when the list holds no item or exactly four, whichever page is
    // in front.
    const bool pictures = Pagina->currentWidget() == PgPeriferica || Arvore->count() == 4 || Arvore->count() == 0;
    const QString garcom = cfg_.perfil == u"Loja"_s ? u"Vendedor"_s : u"Garçom"_s;
    if (pictures) {
        if (!silent)
            PnGarcon->setText(garcom);
        // The pictures are loaded at the first build and kept for the later ones.
        if (pictures_.isEmpty())
            for (int i = 0; i < 4; ++i)
                pictures_ << statePicture(hub_, i);
        // Painting is held until the list is complete, so the changes below show as one repaint.
        Arvore->setUpdatesEnabled(false);
        // The map's items are kept and changed where their table or state
        // changed: a rebuild after each line remakes only what moved.
        Arvore->selectionModel()->clear();
        int shown = 0;
        // The counters start again at each picture build. place counts a table before it decides
        // whether its item can be kept, so unchanged tables are still counted.
        ativas = contas = livres = inativas = 0;
        const QDateTime now = serverMoment(hub_);
        const qint64 nowClock = clockSeconds(now.date(), now.time());
        // Asked of the time zone only where tables turn idle.
        const bool clocksSteady = cfg_.idleSeconds > 0
            && now.offsetFromUtc() == now.addSecs(-(qint64(cfg_.idleSeconds) + 3 * 3600)).offsetFromUtc();
        // Collects the recnos of tables that turn idle in this build, so that one update after the
        // loop marks them together.
        QStringList idle;
        // One table of the map; its last order and recno read only when asked.
        const auto place = [&](QStringView state, const QString& mesa, const auto& ultimo, const auto& recno) {
            const QStringView situacao = state.left(1);
            // -1 means no picture. It remains for a state that is neither free, bill nor busy,
            // unless the idle test below changes it to 3.
            int picture = -1;
            if (situacao == tableState::Free) {
                picture = 2;
                ++livres;
            } else if (situacao == tableState::Bill) {
                picture = 1;
                ++contas;
            } else if (situacao == tableState::Busy) {
                picture = 0;
                ++ativas;
            }
            // A table without an order for the idle time turns inactive; a
            // table that never had one is idle at once. The age is the real
            // time elapsed.
            if (cfg_.idleSeconds > 0 && situacao != tableState::Bill && situacao != tableState::Free) {
                // The count taken above stands: a busy table that is found idle adds one to ativas
                // and one to inativas. A table already stored as idle is drawn and counted but not
                // collected, which spares writing the same state again at each refresh.
                if (idleSince(ultimo(), now, nowClock, cfg_.idleSeconds, clocksSteady)) {
                    if (situacao != tableState::Idle)
                        idle << recno();
                    picture = 3;
                    ++inativas;
                }
            }
            // An item as the last build left it is not read again.
            const size_t at = size_t(shown++);
            // mapShown_ runs parallel to the list, entry for row. The item is kept when both its
            // table and its picture match and the row still exists in the list.
            if (at < mapShown_.size() && int(at) < Arvore->count() && mapShown_[at].picture == picture && mapShown_[at].mesa == mesa)
                return;
            if (at >= mapShown_.size())
                mapShown_.resize(at + 1);
            mapShown_[at] = {mesa, picture};
            // item() gives null past the last row, which is how a map that has grown asks for a
            // new item.
            QListWidgetItem* item = Arvore->item(int(at));
            const bool made = item == nullptr;
            if (made)
                item = new QListWidgetItem;
            if (made || item->text() != mesa)
                item->setText(mesa);
            // Qt::UserRole holds the picture's number, so a changed state is found without
            // comparing icons. Going back to -1 stores an empty QVariant, which takes the old icon
            // away.
            if (made || item->data(Qt::UserRole).toInt() != picture) {
                item->setData(Qt::UserRole, picture);
                item->setData(Qt::DecorationRole, picture >= 0 ? QVariant(pictures_[picture]) : QVariant());
            }
            // The item is filled before it joins the list. As tables are placed in order, the
            // appended row is the same number as the entry just written in mapShown_.
            if (made)
                Arvore->addItem(item);
        };
        // The counter's table alone in counter mode, all the others otherwise.
        std::vector<MapRow> rows;
        // If mapRead is empty or cannot be split into rows, the build falls back to the query
        // below.
        if (!mapRead.isEmpty() && tableMapRows(mapRead, rows)) {
            if (!ordered.isEmpty())
                tableOrdered(rows, ordered, tableState::Busy, orderedAt);
            for (const MapRow& row : rows)
                place(row.situacao, row.mesa, [&] { return row.ultimo; }, [&] { return row.recno.toString(); });
        } else {
            db::Query q(&hub_.ZivaraRede);
            hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, tableMapSelect(cfg_.filter, counterMode), false);
            // The field positions are looked up once, before the loop, instead of by name for each
            // row.
            const int recnoAt = q.fieldIndex(u"recno"_s), situacaoAt = q.fieldIndex(u"situacao"_s),
                      mesaAt = q.fieldIndex(u"mesa"_s), ultimoAt = q.fieldIndex(u"ultimo"_s);
            for (q.first(); !q.eof(); q.next())
                place(q.field(situacaoAt).asString(), q.field(mesaAt).asString(), [&] { return q.field(ultimoAt).asString(); },
                      [&] { return q.field(recnoAt).asString(); });
        }
        // Rows left over from a longer map go from the end: with 30 items and 28 tables shown,
        // rows 29 and 28 are removed. takeItem hands the item's ownership over, so it has to be
        // deleted here.
        while (Arvore->count() > shown)
            delete Arvore->takeItem(Arvore->count() - 1);
        // The record is cut to the same length as the list, or a later build would compare against
        // rows that are gone.
        mapShown_.resize(std::min(mapShown_.size(), size_t(shown)));
        if (!idle.isEmpty())
            writeTable(u"update mesas set situacao='D' where recno in ("_s + idle.join(u","_s) + u")"_s);
        Arvore->setUpdatesEnabled(true);
        Arvore->show();
        showTableCounts<QPushButton>({QtAtivas, QtPreConta, QtMesaLivre, QtSemconsumo}, {ativas, contas, livres, inativas});
        // The focus goes back to the sender where it can take it; a hidden or disabled one is left
        // alone.
        if (!silent && sender->isVisible() && sender->isEnabled())
            sender->setFocus();
    }
    if (Pagina->currentWidget() == PgLinear) {
        PnGarcon->setText(garcom);
        // When the focused table does not read as a positive number, the grid goes to its first
        // row instead of searching.
        if (shell::ParseIntegerText(mesaFocada_) > 0)
            db_.Mesasx.locate(u"mesa"_s, {mesaFocada_}, true);
        else
            db_.Mesasx.first();
        db_.Scroll();
    }
    building_ = false;
}

// Choosing the table already in focus does nothing, which spares reading its sale again.
void TRestaurante::ArvoreItem(QListWidgetItem* item)
{
    if (!item || item->text() == mesaFocada_)
        return;
    focusTable(item->text());
    db_.Scroll();
}

// Unlike ArvoreItem, this does not skip the table already in focus: calling it with that table
// runs focusTable and Scroll again.
void TRestaurante::SetaMesaPerifericaNovo(const QString& table)
{
    focusTable(table);
    db_.Scroll();
}

// Puts the typed client on the focused table. A free table outside the delivery page is also
// occupied and given a waiter; in the other cases the client is written only where it differs from
// the stored one, and the open sale receives it too.
void TRestaurante::ReservarMesa()
{
    const QHash<QString, QString> row = tableRow(mesaFocada_);
    if (row.isEmpty())
        return;
    const QString cliente = NomeCliente->text().trimmed();
    const QString where = u" where mesa="_s + db::quote(mesaFocada_) + u" and empresa="_s + db::quote(company());
    if (row.value(u"situacao"_s).left(1) == tableState::Free && !onDeliveryPage()) {
        // The table's own default waiter comes first and the configured motoBoyPadrao second. A
        // waiter already stored on the table is not overwritten.
        QString garcom = row.value(u"garcompadrao"_s).trimmed();
        if (garcom.isEmpty())
            garcom = cfg_.motoBoyPadrao;
        QString set = u"situacao='F',cliente="_s + db::quote(cliente);
        if (row.value(u"garcom"_s).trimmed().isEmpty())
            set += u",garcom="_s + db::quote(garcom);
        writeTable(u"update mesas set "_s + set + where);
        NomeVendedor->setText(garcom);
        MontaMesa(DbMesa);
    } else if (row.value(u"cliente"_s) != cliente) {
        writeTable(u"update mesas set cliente="_s + db::quote(cliente) + where);
        if (db_.VendaX.isOpen() && !db_.VendaX.isEmpty()) {
            db_.VendaX.edit();
            db_.VendaX.fieldByName(u"CLIENTE"_s).setAsString(cliente);
            // OPERADOR is filled only when it is empty, so the operator who is already on the sale
            // stays.
            if (db_.VendaX.textOf(u"OPERADOR"_s).isEmpty())
                db_.VendaX.fieldByName(u"OPERADOR"_s).setAsString(shell::currentNickname());
            db_.VendaX.post();
        }
    }
}

// An empty table argument means the focused one and shows the message; a table passed by name is
// freed without it. Either way the focus then leaves for the lowest table that still has a sale.
void TRestaurante::LiberarMesa(const QString& table, const QString& emptiedSale)
{
    const QString mesa = table.isEmpty() ? mesaFocada_ : table;
    freeEmptiedTable(hub_, mesa, emptiedSale, company(), u"Restaurante"_s);
    if (table.isEmpty())
        ui::ShowMessageBox(shell::withNickname(u"Mesa número [ "_s + mesa + u" ] Liberada !!!"_s), u"Atenção"_s);
    db::Query q(&hub_.ZivaraRede);
    // Used when no table has a sale or the query fails.
    QString first = u"001"_s;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select mesa from mesas where numerovenda<>'' order by mesa limit 1"_s,
                                     false)
        && !q.isEmpty())
        first = q.textOf(u"mesa"_s);
    focusTable(first);
    db_.Scroll();
    MontaMesa(DbMesa);
}

// ------------------------------------------------------------------ pre-account and payment checks

void TRestaurante::PreContaClick()
{
    EdMesaPreconta->setText(cfg_.mesaPadrao.isEmpty() ? mesaFocada_ : cfg_.mesaPadrao);
    EdDescontoPreConta->setText(u"0,00"_s);
    EdDescontoReal->setText(u"0,00"_s);
    showCentred(PnPreConta, EdMesaPreconta);
}

// Callers go on with the row as found, so they rely on refuse not returning.
QHash<QString, QString> TRestaurante::shownTable(const QString& mesa, QWidget* field)
{
    const QHash<QString, QString> row = tableRow(mesa);
    if (row.isEmpty())
        refuse(u"Mesa ["_s + mesa + u"] não Existe ou não está disponível em tela. Verifique !!!"_s, field);
    return row;
}

// The checks run from the table to its sale to the sale's lines. VendaDet follows the focused
// table, so the table has to be focused before the lines can be tested; a table refused for having
// no items is therefore already the focused one.
QHash<QString, QString> TRestaurante::tableWithSale(const QString& mesa, QWidget* field)
{
    const QHash<QString, QString> row = shownTable(mesa, field);
    if (row.value(u"numerovenda"_s).trimmed().isEmpty())
        refuse(u"Mesa ["_s + mesa + u"] não tem Venda Associada. Verifique !!!"_s, field);
    focusTable(mesa);
    db_.Scroll();
    if (db_.VendaDet.isEmpty())
        refuse(u"Mesa ["_s + mesa + u"] não tem Itens Lançados. Verifique !!!"_s, field);
    return row;
}

void TRestaurante::EdMesaPrecontaExit(bool fromTableField)
{
    const QString mesa = tableKey(EdMesaPreconta->text());
    EdMesaPreconta->setText(mesa);
    tableWithSale(mesa, EdMesaPreconta);
    // The number of occupants is taken from the sale only on leaving the table field, so a number
    // typed in DbOcupantes outlasts the other calls.
    if (fromTableField)
        DbOcupantes->setText(db_.VendaX.textOf(u"FRETE"_s));
    // The sale's SERIE column holds the discount shown here; EdMesaPagamentoExit reads the same
    // column for DescontoPercentual.
    EdDescontoPreConta->setText(shell::FormatNumberText(shell::ParseFloatText(db_.VendaX.textOf(u"SERIE"_s)), 2));
}

void TRestaurante::ComoPagarClick()
{
    if (onDeliveryPage()) {
        deliveryPayment();
        return;
    }
    LbMesaPagamento->setText(u"Mesa"_s);
    EdMesaPagamento->show();
    // The configured default table wins over the focused one, as in PreContaClick. The field is
    // only filled here; its table is checked in EdMesaPagamentoExit.
    EdMesaPagamento->setText(cfg_.mesaPadrao.isEmpty() ? mesaFocada_ : cfg_.mesaPadrao);
    mesaPagamentoMarker = 0;
    resetPaymentPanel();
    showCentred(PnForma, EdMesaPagamento);
}

void TRestaurante::EdMesaPagamentoExit()
{
    QString mesa = EdMesaPagamento->text().trimmed();
    // BLC is kept as typed, in capitals; other text goes through tableKey. The same code is exempt
    // from the pre-account rule below.
    if (mesa != u"BLC"_s)
        mesa = tableKey(mesa);
    EdMesaPagamento->setText(mesa);
    // Table 000 is the way out: the panel closes before a check could refuse the table.
    if (mesa == u"000"_s) {
        mesaPagamentoMarker = 0;
        PnForma->hide();
        return;
    }
    const QHash<QString, QString> row = tableWithSale(mesa, EdMesaPagamento);
    const QString numero = row.value(u"numerovenda"_s).trimmed();
    // With fecharMesaSemPreConta set, a table has to be in the bill state before it can be paid.
    if (cfg_.fecharMesaSemPreConta && mesa != u"BLC"_s && row.value(u"situacao"_s).left(1) != tableState::Bill) {
        ui::ShowMessageBox(shell::withNickname(u"Mesa ["_s + mesa + u"] não pode ser Feito Pagamento pois não foi Impresso ainda a Pré-Conta, "_s
                                               u"Defina na Configuração se a impressão da Pré-Conta deve ser Obrigatória !!!"_s),
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
        // The focus is sent back first, because quietAbort ends the handler.
        refocus(EdMesaPagamento);
        ui::quietAbort();
    }
    if (!db_.SomaTotal(numero))
        // The total stored is not the lines': no payment is taken on it.
        refuse(db_.totalNotWritten(numero), EdMesaPagamento);
    EdServico->setText(shell::FormatNumberText(serviceChargeOf(db_.ValorSemCourvert(numero)), 2));
    // Scroll follows SomaTotal so that the fields below are read from VendaX after the total has
    // been worked out again.
    db_.Scroll();
    ValorTotal->setText(shell::FormatNumberText(db_.VendaX.numberOf(u"TOTAL"_s), 2));
    DbDesconto->setText(shell::FormatNumberText(db_.VendaX.numberOf(u"DESCONTOTOTAL"_s), 2));
    const double serie = shell::ParseFloatText(db_.VendaX.textOf(u"SERIE"_s));
    DescontoPercentual->setText(shell::FormatNumberText(serie, 2));
    fiscal::MostraTorreSeLigada(hub_, u"Total = "_s + ValorTotal->text());
    ComoPagarProdutos();
}

void TRestaurante::EncheFormaPagamento()
{
    QStringList forms;
    db::Query q(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal,
                                     u"select descricao from formapag where descricao<>'TROCA' and descricao not like 'SANGRIA%'"_s, false))
        for (q.first(); !q.eof(); q.next())
            if (!q.textOf(u"descricao"_s).trimmed().isEmpty())
                forms << q.textOf(u"descricao"_s).trimmed();
    const auto fill = [](QComboBox* c, const QStringList& items) {
        // Filling a combo box moves its current index, so its signals are held back and the index
        // is then set to -1, leaving no form chosen.
        const QSignalBlocker quiet(c);
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(-1);
    };
    fill(Forma1, forms);
    QStringList others = forms;
    // Cash is offered in Forma1 alone; the comparison ignores case.
    others.removeIf([](const QString& f) { return f.toUpper() == u"DINHEIRO"_s; });
    for (QComboBox* c : Formas)
        fill(c, others);
}

void TRestaurante::ComoPagarProdutos()
{
    // Once per sale: the table field left again keeps what was typed.
    const QString numero = db_.VendaX.textOf(u"NUMERO"_s).trimmed();
    if (numero == preparedPayment_)
        return;
    preparedPayment_ = numero;
    EncheFormaPagamento();
    // The whole total is proposed on the first form and the other eleven values start at zero.
    ValorPagamento[0]->setText(shell::FormatNumberText(shell::TruncateToDecimals(db_.VendaX.numberOf(u"TOTAL"_s)), 2));
    for (int k = 1; k < 12; ++k)
        ValorPagamento[k]->setText(u"0,00"_s);
    // MatchFixedString ignores case. findText gives -1 for a form that is not in the list, which
    // leaves the box without a choice; the configured defaults below behave the same way.
    Forma1->setCurrentIndex(Forma1->findText(u"DINHEIRO"_s, Qt::MatchFixedString));
    const shell::cfg::TextSetting defaults[] = {shell::cfg::CaixaForma2, shell::cfg::CaixaForma3, shell::cfg::CaixaForma4};
    for (int k = 0; k < 3; ++k) {
        const QString form = shell::cfg::text(hub_.settings, defaults[k]).trimmed();
        Formas[k]->setCurrentIndex(form.isEmpty() ? -1 : Formas[k]->findText(form, Qt::MatchFixedString));
    }
    LbTroco->hide();
    EdRepique->setText(u"0,00"_s);
}

// Finds a line's place in the sale, counted from 1, by walking VendaDet; the third line gives 3,
// padded to width. An empty sale gives 0, and a recno that is not found gives the number of lines.
QString TRestaurante::PosicaoReferente(std::uint64_t recno, int width)
{
    db::Query& d = db_.VendaDet;
    // The walk moves the dataset the grid shows, so its row is remembered and restored, with the
    // grid's painting held meanwhile.
    const int keep = d.recNo();
    DbgVenda->setUpdatesEnabled(false);
    int position = 0;
    for (d.first(); !d.eof(); d.next()) {
        ++position;
        if (std::uint64_t(d.numberOf(u"RECNO"_s)) == recno)
            break;
    }
    d.moveTo(keep);
    DbgVenda->setUpdatesEnabled(true);
    return shell::FormatZeroPadded(position, width);
}

} // namespace restaurant::internal
