#pragma once
// The forecourt till: fuellings typed by nozzle. Each nozzle keeps one open
// sale ("VN", kind "1") in the network database from its first fuelling
// until the payment frees it; the nozzle's meters grow with each fuelling.
// The till is a feature of the counter: it builds and holds the nozzle,
// litres and amount fields, the nozzle list and the grid of the nozzle's
// sale, and reaches the counter only through its face.
#include "pos/api/forecourt.h"
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class QTimer;

namespace db {
class Query;
}
namespace data {
struct DocumentRecord;
}
namespace ui {
class QueryGridModel;
}

namespace fuel {

// The nozzle looked up last (the nozzle field's exit and Enter set it).
struct FuelNozzle {
    double PrecoBico = 0;  // bomba.Preco
    QString TanqueBico;    // bomba.Tanque
    QString ProdutoBico;   // tanque.codigo: the fuel's product code
};

class ForecourtTill : public QObject, public pos::CounterFeature, public pos::Forecourt {
public:
    explicit ForecourtTill(pos::CounterContext& counter);
    ~ForecourtTill() override;

    // ------------------------------------------------ the counter's feature
    // The nozzle fields are up at a forecourt.
    void configured() override;
    // A new sale asks its customer and seller again, when none is set; the
    // till, paid, takes the keys again on its nozzle.
    void saleCleared() override;

    // ------------------------------------------------ pos::Forecourt
    bool nozzleFieldsShown() const override;
    QString currentNozzle() const override;
    QString typedAmount() const override;
    void openNozzleScreen() override;
    void hideNozzleScreen() override;
    bool nozzleScreenShown() const override;
    void showNozzleSale(const QString& nozzle) override { MontaVendaPetrax(nozzle); }
    void freeNozzle(const QString& nozzle) override { LimpaBico(nozzle); }
    QString nozzleSales() const override;

    // ------------------------------------------------ the nozzle's sale
    // Key press of EdBico, EdQtde and EdValor (character codes as the entry
    // line takes them: 13 Enter, 27 Esc); `key` is 0 afterwards when taken.
    void PetraxKeyPress(QObject* sender, int& key);
    // Shows the open sale of the nozzle: its number, customer, seller, total
    // and lines (an empty sale for a free nozzle).
    void MontaVendaPetrax(const QString& nozzle);
    // The checks and the number of a free nozzle's new sale, drawn before
    // its first fuelling writes the header under it. Refusals (nozzle 0, a
    // disabled nozzle) abort quietly after their message.
    QString CriaVenda(const QString& nozzle);
    // Adds one fuelling to the nozzle's sale as one post of the sale's
    // kind: on a free nozzle the sale's header and the nozzle's claim (when
    // another till claimed the nozzle first, the fuelling joins its sale),
    // then the line, the sale's total, the nozzle's meters, the tank's
    // occupation, the fuel's stock and the forecourt's movement row.
    void LancarItemPetrax(const QString& nozzle, double litres, double price);
    // Frees the nozzle once its sale is paid, and shows its empty sale.
    void LimpaBico(const QString& nozzle);
    // A nozzle field entered: a sale without its customer or seller (the
    // till's defaults not set) takes those the till was given at its first
    // sale, or, entered by the cashier, asks for both once before the field
    // takes a key; they are the till's from then on.
    void askSaleParties(QLineEdit* field, Qt::FocusReason reason);
    // The till's own customer and seller on a sale that has none; true when
    // the sale has both.
    bool takeTillParties();
    // Tab and Backtab among the nozzle, the litres and the amount; false
    // for a key it does not move.
    bool moveAmongFields(QObject* field, bool forward);

    // ------------------------------------------------ controls
    QFrame* PnPetrax; QLabel* LbQtdePetrax; QLineEdit* EdBico; QLineEdit* EdQtde; QLabel* PnCifrao; QLineEdit* EdValor;
    QFrame* PnTelaPetrax; QListWidget* ListaBicos; QTableView* DbgPetrax;
    QPointer<QTimer> CapturaBico;

    // The concentrator's code tables (22 entries), set by an opening with a
    // concentrator model configured.
    QStringList concentratorCodes, concentratorCommands;

private:
    // One fuelling as the post lays it out.
    struct Fuelling {
        QString number;  // drawn for a free nozzle's new sale
        QString nozzle, tank, customer, seller;
        double litres = 0, price = 0;
        const db::Query* product = nullptr;
    };
    // The refusal of a fuelling on a nozzle that holds a sale of another
    // company (`owner`, when known) than the till's.
    QString otherCompanysSale(const QString& nozzle, const QString& number, const QString& owner) const;
    void refuseOtherCompanysSale(const QString& nozzle);
    // The nozzle freed, only while it holds `heldSale` when one is given;
    // false when the nozzle's row was not written.
    bool releaseNozzle(const QString& nozzle, const QString& heldSale = {});
    // The fuelling's record against the nozzle's row read under its lock.
    data::DocumentRecord fuelling(const Fuelling& f, const QJsonObject& nozzleRow) const;
    void buildFields();
    void buildNozzleScreen();
    void wire();
    // The nozzle's row, its tank and the tank's product; refused with the
    // nozzle's messages. Sets the nozzle values of the screen.
    void lookUpNozzle(const QString& nozzle);
    // The fuel's product row in the company, or false.
    bool openProduct(db::Query& product);
    void showLines();
    QString nick(const QString& text) const;
    QString company() const;
    // A refusal: the message, the focus back on the field, the key's work ends.
    [[noreturn]] void refuse(const QString& text, QWidget* focus, const QString& kind = QStringLiteral("OK"));

    pos::CounterContext& counter_;
    FuelNozzle nozzle_;
    QSet<QString> tablesReady_;  // the post's tables, opened once
    QPointer<ui::QueryGridModel> model_;
    bool partiesAsked_ = false;
    QString tillCustomer_, tillSeller_;
};

} // namespace fuel
