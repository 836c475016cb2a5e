#pragma once
// Cheques on paper: each bank's layout of the eight printed fields (stored on
// its row of `banco`), the cheque form placed by that layout, the line on the
// back, and the editor in which the user drags the fields into place.
#include "platform/print/pages.h"
#include "platform/ui/screen.h"
#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace finance::internal {

// The eight printed fields, in the order of their columns on `banco`.
enum class ChequeField { Valor, Extenso1, Extenso2, Nominal, Cidade, Dia, Mes, Ano };
inline constexpr int kChequeFields = 8;

// A field's place: pixels (96 to the inch) from the cheque's top-left corner.
struct ChequePlace {
    int top = 0;
    int left = 0;
};
using ChequeLayout = std::array<ChequePlace, kChequeFields>;

// The columns of a field ("ChequeValor" + "Top"/"Left" ...).
QString chequeColumn(ChequeField field, bool top);
// The label's name on the form and in the editor ("Valor", "Extenso1" ...).
QString chequeFieldName(ChequeField field);
// The layout the editor stores for a bank that has none.
ChequeLayout defaultChequeLayout();

// The layout of the bank of that description; none when the bank is not
// there (`bankFound` false) or has no layout.
std::optional<ChequeLayout> chequeLayoutOf(shell::HubContext& hub, const QString& bank, bool* bankFound = nullptr);

// The lines of words as a box of that width displays them (its words wrapped).
QStringList wrappedLines(const QString& text, const QFont& font, int width);

// The cheque form: one cheque-sized page with the eight texts at the bank's
// places, bold ("MS Serif" 10 points, the words "Arial" 9 points).
class TChequeImpressao : public print::PageReport {
public:
    TChequeImpressao();
    std::array<QString, kChequeFields> texts;
    ChequeLayout places{};

    // Loads the words into the two lines (a third displayed line is dropped).
    void setWords(const QStringList& lines);

    int pageCount() const override { return 1; }
    double pageFooterWidth() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
    // What the page prints, one line per field that has a text:
    // "name top left text", places in pixels.
    QStringList dump() const;
};

// The back of a cheque: three blank lines and the destination's history.
QStringList chequeBackLines(const QString& historico);

// The layout editor: a cheque-sized panel with the eight sample fields, the
// user drags them into place for the bank chosen and saves their places.
class TDefineCheque : public ui::Screen {
    Q_OBJECT
public:
    explicit TDefineCheque(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TDefineCheque() override;

    // Opens on the bank of an account (empty: the first bank); false when the
    // account's bank does not exist (the editor then closes).
    bool MostraConfiguracaoCheque(const QString& account);
    // Shows the layout of the bank chosen, storing the defaults it lacks.
    void AssimilaBanco();
    void GravaBanco();
    void ImprimirClick();
    bool modified() const { return modified_; }
    QLabel* fieldLabel(ChequeField field) const { return labels_[size_t(field)]; }
    QString currentCode() const { return code_; }
    // The form of the last test print.
    const TChequeImpressao* lastPrint() const { return lastPrint_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showPlace(QLabel* label);
    void fillBanks();

    shell::HubContext& hub_;
    QComboBox* banco_ = nullptr;
    QLabel* atualizado_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* coordenadas_ = nullptr;
    QFrame* modelo_ = nullptr;
    std::array<QLabel*, kChequeFields> labels_{};
    QString code_;
    bool modified_ = false;
    bool sizing_ = false;
    QLabel* dragged_ = nullptr;
    QPoint grab_;
    std::unique_ptr<TChequeImpressao> lastPrint_;
};

} // namespace finance::internal
