#pragma once
// The restaurant's order data module: the sale of the table the front screen
// shows (`VendaX`, `VendaDet`), the table map (`Mesasx`), the pizza being
// assembled (`Pizza`) and the order entry of terminals and handhelds. Every
// line and header goes through the one post of the data area as a record of
// the sale's kind; the checks are the rules' (orderrules.h).
#include "platform/db/query.h"
#include "restaurant/restaurant_api.h"
#include "restaurant/orderrules.h"
#include <QObject>
#include <QHash>
#include <optional>
#include <vector>
#include <cstdint>

namespace shell {
class HubContext;
}

namespace restaurant::internal {

class TRuzavirDb : public QObject {
public:
    explicit TRuzavirDb(shell::HubContext& hub);

    // The one module of the run, made on first need.
    static TRuzavirDb& of(shell::HubContext& hub);

    shell::HubContext& hub() const { return hub_; }
    void setFrontScreen(FrontScreen* screen) { screen_ = screen; }
    FrontScreen* frontScreen() const { return screen_; }
    // The settings the front screen loads, read again (its opening).
    void loadScreenSettings();
    const RestaurantSettings& settings() const { return settings_; }

    db::Query VendaX, VendaDet, Mesasx, Estoque, Pizza, ItBalcao;

    // ---------------------------------------------------------- totals
    // The header's total taken again from the lines that count in it
    // (LineSum::Total: no removed line, no tip). False when the server
    // refused to write it: the total stored and shown stays as it was, and
    // the caller that shows or charges it next tells the cashier
    // (totalNotWritten).
    bool SomaTotal(const QString& numero);
    // The message of a sale's total the server refused to write, to show
    // with the cashier's name.
    QString totalNotWritten(const QString& numero) const;
    // The sale shown took `total` as written with another change of its
    // header (a recount made part of that write): shown with it.
    void showStoredTotal(const QString& numero, double total);
    // The sum of the sale's lines that count in its total.
    double linesTotal(const QString& numero);
    // Whether the header shown holds the total of the sale's lines as the
    // server has them now; where a terminal changed them since, the total
    // is taken again (SomaTotal) and false, `written` telling whether the
    // server took it.
    bool totalAsShown(const QString& numero, bool* written = nullptr);
    void SomaMesaFast(const QString& numero);
    // What the service charge of the sale is charged on (LineSum::ServiceBase).
    double ValorSemCourvert(const QString& numero);
    void Scroll();
    // The table's sale shown from its row as read (numerovenda, cliente,
    // garcom, garcompadrao): its lines and header read once.
    void showTableSale(const QHash<QString, QString>& table);
    // The sale `numero` (the one shown) as the server holds it, read beside
    // a line's product and its table's row: the header's figures and its
    // lines' count, last recno and sum. Named by its number, it is read once
    // by the server, not again for the table's row.
    static QString saleStateColumn(const QString& empresa, const QString& numero);
    // The sale shown as it stands on the screen: its header's figures and
    // its lines' count, last recno and sum; none while either is edited.
    struct ShownSale {
        QString recno, numero;
        double total = 0, desconto = 0, frete = 0, sum = 0;
        int lines = 0;
        qint64 last = 0;
    };
    std::optional<ShownSale> shownSale() const;
    // Whether the sale the server holds (`state`, as saleStateColumn reads
    // it) is the one that was shown (`shown`) and still the table's
    // (`tableSale`, the sale its row names as read with it): no other device
    // changed it since it was read.
    static bool showsSaleRead(const std::optional<ShownSale>& shown, QStringView state, const QString& tableSale);
    // A line just posted into the sale shown, which no other device changed:
    // its total moved by `moved` and shown with the table's row, no read.
    void showLineAdded(const QHash<QString, QString>& table, double moved);
    [[noreturn]] void AborteInclusao();
    void ScrollProduto();

    // ---------------------------------------------------------- typed fields
    // Each shows its refusal and aborts quietly, or stores the text.
    void VendaDetQTDESetText(const QString& text);
    void VendaDetPRECOVENDASetText(const QString& text);
    void VendaDetVENDEDORValidate();
    void ReadOnly();
    // Typed text that the field ignores, without a message.
    static void NaoAltera() {}
    void BrancoNao(db::Query& d, const QString& field, const QString& text);
    void ValorNegativo(db::Query& d, const QString& field, const QString& text);

    // ---------------------------------------------------------- pizza (pizza.cpp)
    void PizzaBeforeInsert();
    void PizzaAfterInsert();
    void PizzaBeforePost();
    void PizzaAfterPost();
    void PizzaCODIGOSetText(const QString& text);
    void PizzaCODIGOValidate();
    void PizzaFATIASSetText(const QString& text);
    void LancarFatiasPizzaTerminal(const QString& terminal, const QString& codigo, const QString& totalFatias,
                                   const QString& fatias, QString& taken);
    void ApagarFatiasPizzaTerminal(const QString& terminal);

    // ---------------------------------------------------------- terminals and handhelds (pocket.cpp)
    void CriaVendaPocket(const QString& garcom, const QString& mesa, const QString& cliente, const QString& empresa,
                         QString& numero);
    // 0 when a write failed (audited by the post); 1 otherwise, a line
    // posted or one refused (no such table or product).
    int LancarVendaTerminal(const QString& garcom, const QString& destino, const QString& produto, const QString& qtde,
                            const QString& obs, const QString& empresa, double preco);
    // SomaTotal for `empresa`'s sale as the server holds it (none shown);
    // false when the server refused the total.
    bool SomaTotalTerminal(const QString& numero, const QString& empresa);
    // The sale of a free table: an idle header taken over (its opening time
    // kept unless `openingOnTakeOver`) or a new number; the table is claimed
    // only while it has none, and a device that lost the claim joins the
    // winner's sale. Empty when nothing could be written.
    // With `holdersHeader`, a table found taken gives its sale, whose header
    // is made when missing, and no number is drawn. `saleDate`, when given,
    // takes the date the sale was written with (left as it was when the
    // table turned out another device's). `people`, when given, is written
    // with the header made or taken over.
    QString saleOfTable(const QString& mesa, const QString& empresa, const QString& garcom, const QString& cliente,
                        bool anyCompanyReusable, bool openingOnTakeOver = true,
                        bool holdersHeader = false, QString* saleDate = nullptr, std::optional<int> people = {});

    // The tables a line's reads join (the tax codes, the staff, the sales),
    // made when missing, once a run: a join names only its first table when
    // one is missing.
    void makeLineTables();

    // Rows the next line's post writes in its transaction (the table's last order).
    std::vector<data::RowChange> withNextLine;
    // Called by the next line's post once its rows are written, before the commit.
    std::function<void()> beforeNextLineCommit;
    // Set before a line of the front screen's strip is posted: `Estoque`
    // holds its product as read for it, and the line's post moved the
    // sale's total, which the screen reads back.
    bool productHeld = false;

    // The recno of the line posted last, the quantity a line had before its edit.
    std::uint64_t lastLineRecno = 0;
    double previousQuantity = 0;

private:
    // The sale's number, customer and waiter shown from the table's row.
    void showTableParties(const QHash<QString, QString>& table);
    void wireEvents();
    [[noreturn]] void refuseFlavour(const QString& text, const QString& caption = QStringLiteral("Alerta"));
    void VendaDetBeforePost();
    void VendaDetAfterPost();
    void VendaXBalcaoBeforePost();
    std::uint64_t writeLine(db::Query& d);
    std::uint64_t writeHeader(db::Query& d);
    void showTotals();
    // The log text of a supervisor's release of a change of the line: the sale's number and plate.
    QString releaseLog(const QString& lead) const;
    void show(const std::optional<shell::Refusal>& refusal);
    // The sale of a table: its number, made or reused and the table claimed.

    double previousTotal_ = 0;
    // The lines' column names as read and in capitals, as a line is written.
    std::vector<std::pair<QString, QString>> upperNames_;
    // A new line's row of the columns that held a value last time, each
    // null, and where each column's value goes in it: the next line of the
    // same columns is laid over it instead of being built key by key.
    std::vector<int> rowColumns_;
    std::vector<qsizetype> rowPlaces_;
    data::RowValues blankRow_;
    // The row of the line written last and each column's stored text and kind in it.
    data::RowValues lastRow_;
    std::vector<std::optional<std::pair<QByteArray, db::FieldKind>>> lastBytes_;
    bool lineTablesMade_ = false;
    shell::HubContext& hub_;
    RestaurantSettings settings_;
    FrontScreen* screen_ = nullptr;
};

} // namespace restaurant::internal
