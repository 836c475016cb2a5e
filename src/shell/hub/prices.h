#pragma once
#include "platform/db/query.h"
#include <QDate>
#include <QString>
#include <QStringList>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace shell {

class TFormDazivid;
class TSortGrid;

// The price choice and the small helpers the sale screens call around a
// sale: a customer's price code, the card-fee gross-up, the dollar
// conversion, the product confirmation and the visible-company filter.
class Prices {
public:
    explicit Prices(TFormDazivid& hub);
    ~Prices();
    Prices(const Prices&) = delete;
    Prices& operator=(const Prices&) = delete;

    // The price of the product for the customer's price code, chosen by the
    // user when the code lets him choose; left in `PrecoEscolhido`.
    void ChoosePrice(db::Query& product, const QString& priceCode);
    // Key handler of the price grid; true when the key was used.
    bool DbgPrecoKeyPress(QKeyEvent* event);
    double AddAdministrationFee(const QString& paymentForm, const QString& database, double price);
    double ConvertToDollars(double amount, const QDate& date);
    void GetClientPriceList(const QString& customer, QString& priceCode);
    // The product confirmation dialog of the counter, the published operation
    // "TConfirmaProduto" {EdEmpresa; PnEscolhaProduto; PnEscolhaCodigo;
    // PnEscolhaCodigoFornecedor, empty when it and LbCodigoFabrica are
    // hidden; PnEscolhaPreco}, answers "1" when the operator accepts the
    // product; 1 then, else 0 (also when the counter is not part of the
    // program).
    int ConfirmProduct(const QString& code, const QString& name, const QString& supplierCode, const QString& price,
                       const QString& company);
    void FiltrarEmpresa(const db::Query& dataset, bool& accept);
    // Attaches FiltrarEmpresa as the dataset's record filter and filters.
    void FilterVisibleCompanies(db::Query& dataset);
    // @@DECLS

    // The companies the logged user may see (filled at login).
    QStringList EmpresaVisivel;
    // Builds the price choice window.
    void build();

private:
    TFormDazivid& hub_;
    QString formatPrice(double value) const;
    void takeGridPrice(int row);
    // The price choice panel.
    QFrame* PnPreco = nullptr;
    QLabel* TituloPreco = nullptr;
    QPushButton* SaidaPreco = nullptr;
    TSortGrid* DbgPreco = nullptr;
};

} // namespace shell
