#pragma once
// The forecourt sales ("Venda de Combustíveis"): one sale a row of
// `moviment` read off a nozzle's meter. Typing the end reading, the litres
// or the amount derives the rest; the save stores the sale, moves the
// nozzle's meter to the end reading and takes the litres out of the tank
// and the fuel's stock in one write, then offers the payment, whose ledger
// rows the pane below shows. A sale may be broken down into lines per
// nozzle and tank (`movdet`): then its lines, not its header, move the
// tanks, the stock and their nozzles' meters, its litres are the sum of its
// lines and its total what they come to less its discount plus its
// surcharge.
#include "fuel/fuelscreen.h"

namespace fuel::internal {

class ListOrder;

// The invoice number of a sale: the digits of its NF padded to eight and its
// series letters after them, or the counter's next when it has none; none
// when the NF holds no number.
std::optional<QString> invoiceNumber(const QString& nf, qint64 counter);

// The total of a forecourt sale broken down into lines, as SQL: its lines'
// amount less the sale's discount plus its surcharge, to the cent. Each
// argument is an SQL expression: the lines' summed amount, the discount,
// the surcharge.
QString linesSaleTotal(const QString& lines, const QString& discount, const QString& surcharge);

// The forecourt sales as their nozzles sold them, a table to select from
// (Tipo, Bomba, Tanque, Data, InicioLitros, FimLitros, TotalLitros, Total,
// PrecoLitro): a sale broken down into lines by each of its lines, priced at
// the line's amount over its litres, the others by their own row. `header`
// is a condition on the sale's header (m), or none.
QString nozzleSales(const QString& header = {});

class TPistaMovimento : public ui::Screen, public DocumentParts {
    Q_OBJECT
public:
    explicit TPistaMovimento(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TPistaMovimento() override;

    // Opens the screen (or brings the open one forward).
    static TPistaMovimento* Abrir(shell::HubContext& hub, QWidget* parent = nullptr);
    // The 50 latest sales, the current one's ledger rows.
    void MontaPrincipal();
    // A typed value into the current sale, through the sale's field rules.
    void setFieldText(const QString& field, const QString& text);
    // The payment of the current sale (refused when it has ledger rows).
    void ComoPagarClick();
    // A typed value into the current line, through the line's rules.
    void setLineText(const QString& field, const QString& text);
    // The listing of the sales in the list.
    void ImprimirClick();
    // The filter panel: the sales of the fields typed, or all of them.
    void FiltroClick();
    void FiltroSigaClick();
    void FiltroCancelaClick();
    // Bank slips of the sale's ledger rows; the goods invoice of its fuel.
    void BtBoletoClick();
    void NotaFiscalClick();

    QHash<QString, QLineEdit*> edits;
    QLabel* EdNumero = nullptr;
    // The sale's attendant and nature of operation, picked from their registers.
    QComboBox *CbVendedor = nullptr, *CbNatureza = nullptr;
    QPushButton* Boleto = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void declareRegister();
    void FiltrarRecPag();
    // The current sale's lines and ledger rows.
    void Scroll();
    void lookUp(QTableView* grid);
    // After a save: the payment, when the sale has none yet.
    void offerPayment();
    void buildFilter();
    // The names the drop-downs offer, read again; the current sale's shown.
    void fillDropDowns();
    void showDropDowns();
    void showFilter(bool on);
    void showList(const QString& sql);
    std::optional<shell::Refusal> saveLine(bool removing);
    void SomaTotal(db::WriteStatements& w, const QString& company, const QString& numero);
    std::optional<shell::Refusal> validate();
    std::optional<shell::Refusal> save();
    std::optional<shell::Refusal> remove();
    // The refusal of deleting a row of a sale the till holds.
    std::optional<shell::Refusal> refuseTillSale();
    // The sale's price per litre (the nozzle's, or the customer's listed
    // one), or the refusal of a reading that cannot be priced.
    double salePrice();
    // A customer's terms in the price table: a listed price per litre, or
    // else a percentage off the sale's price; none when not listed.
    struct CustomerTerms {
        double price = 0, discount = 0;
    };
    std::optional<CustomerTerms> customerTerms(const QString& customer);
    // The price per litre of a sale priced `base` without a customer, for a
    // customer of these terms: the listed price, else `base` less the
    // percentage.
    static double customerPrice(double base, const std::optional<CustomerTerms>& terms);
    // The sale's price before the terms of the customer in its field: the
    // nozzle's under a listed price, its percentage given back under one.
    double priceBeforeTerms();
    // The litres and total of the current sale by its stored lines, the
    // total at the sale's discount and surcharge as they stand; none when it
    // has no lines.
    struct LinesTotals {
        double litres = 0, total = 0;
    };
    std::optional<LinesTotals> linesTotals();
    // The sale's litres and total set by its lines; false when it has none.
    bool totalByLines();
    // The sale's total: its litres at its price per litre, less its
    // discount, plus its surcharge, to the cent (by its lines when it has
    // any); from the readings when the end one is typed.
    void workTotal();
    void readingsTotal();
    [[noreturn]] void refuseTyped(const QString& text, bool cancel);
    double number(const char* field) const;
    bool multiCompany() const;

    shell::HubContext& hub_;
    shell::RegisterScreen* register_ = nullptr;
    std::unique_ptr<ListOrder> order_;  // the list's order, by a clicked title
    QString listSql_;  // what the list shows
    bool savingForLine_ = false;
    QHash<QString, QLineEdit*> filterEdits_;  // the sale stored before its line: no payment offered yet
};

} // namespace fuel::internal
