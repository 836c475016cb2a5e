#pragma once
// The fuel purchases ("Compra de Combustíveis"): one purchase a row of
// `moviment`, broken down into lines per tank (`movdet`). The purchase
// itself moves nothing; each line adds its litres to its tank and to the
// tank's fuel in stock, and the purchase's litres and amount are the sums
// of its lines. It is paid as payables of the supplier.
#include "fuel/fuelscreen.h"

namespace fuel::internal {

class ListOrder;

class TCompraCombustivel : public ui::Screen, public DocumentParts {
    Q_OBJECT
public:
    explicit TCompraCombustivel(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TCompraCombustivel() override;

    static TCompraCombustivel* Abrir(shell::HubContext& hub, QWidget* parent = nullptr);
    // The 50 latest purchases, the current one's lines and ledger rows.
    void MontaPrincipal();
    // A typed value into the current purchase or line, through its rules.
    void setFieldText(const QString& field, const QString& text);
    void setLineText(const QString& field, const QString& text);
    void ComoPagarClick();
    void NotaFiscalClick();
    void ImprimirClick();
    void FiltroClick();
    void FiltroSigaClick();
    void FiltroCancelaClick();

    QHash<QString, QLineEdit*> filterEdits;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    void buildFilter();
    void showFilter(bool on);
    void declareRegister();
    void showList(const QString& sql);
    void Scroll();
    void FiltrarRecPag();
    void lookUp(QTableView* grid);
    void offerPayment();
    std::optional<shell::Refusal> validate();
    std::optional<shell::Refusal> save();
    std::optional<shell::Refusal> remove();
    std::optional<shell::Refusal> saveLine(bool removing);
    // The row where `column` of `table` is `value` exists.
    bool exists(const QString& table, const QString& column, const QString& value);
    bool multiCompany() const;

    shell::HubContext& hub_;
    shell::RegisterScreen* register_ = nullptr;
    std::unique_ptr<ListOrder> order_;  // the list's order, by a clicked title
    QString listSql_;
    bool savingForLine_ = false;
};

} // namespace fuel::internal
