#pragma once
// The driver of the Gertec TCP/IP micro-terminals: for each terminal the
// dialogue of the waiter's password, the table, the items (product with an
// optional kitchen-note code, then quantity), pizzas assembled from flavours
// by slices, the question about unsent items and the pre-account. Items post
// at once through the order data module's entry of terminals.
//
// The library posts a notification per key; a message shown for a while
// (a refusal, the welcome) holds only its own terminal: that terminal's
// notifications wait until the message's time is over, the other terminals
// and the program go on.
#include <QObject>
#include <QString>
#include <array>
#include <deque>
#include <functional>

namespace shell {
class HubContext;
}

namespace restaurant::internal {

class TRuzavirDb;

class TMicroTerminalGertec : public QObject {
public:
    static constexpr int kTerminals = 25;

    // Starts the library's server for `model` ("Gertec GE750", "Gertec
    // MT740", "Gertec GE760", "Gertec MT720").
    TMicroTerminalGertec(TRuzavirDb& db, const QString& model, QObject* parent = nullptr);
    ~TMicroTerminalGertec() override;

    bool running() const { return running_; }
    // No terminal holds a message nor has a notification waiting.
    bool idle() const;

    // The key a terminal accepts into its input: the same text when it is
    // one digit, letter, "/", "*", "+", "-", "." or ","; else empty.
    static QString FilterTerminalKey(const QString& key);

protected:
    bool event(QEvent* e) override;

private:
    struct Term {
        QString input, waiter, table, product, description, group, pizzaGroup, quantity;
        QString noteText, noteCode;
        int people = 0;
        int state = 0;
        int mode = 0;           // 0 order entry, 1 pre-account
        QString preAddress, prePrinter, prePaper;
        bool pizza = false;
        QString pizzaSlices, flavourSlices;
        bool bySupplier = false;
        bool held = false;      // a message is shown for a while
        std::deque<std::pair<int, int>> waiting;   // notifications (event, terminal) held
    };

    void handle(int event, int t);
    void onKey(int t);
    void onPassword(int t);
    void onEnter(int t);
    void onStar(int t);
    void hold(int t, int ms, std::function<void()> then);

    // Screens.
    void clear(int t);
    void gWrite(int t, const QString& text);
    void gWriteLN(int t, const QString& text);
    void cursor(int t, int line, int column);
    void message(int t, const QString& line1, const QString& line2 = {});
    void login(int t);
    void welcome(int t);
    void tablePrompt(int t);
    void productPrompt(int t, bool shortForm = false);
    void pizzaProductPrompt(int t);
    void flavourPrompt(int t, bool refused = false);
    void peoplePrompt(int t);
    void itemLine(int t, const QString& label, const QString& suffix);

    // Steps.
    void enterTable(int t);
    void enterProduct(int t, bool pizzaStep);
    void enterQuantity(int t, bool pizzaStep);
    void enterFlavour(int t);
    void enterFlavourSlices(int t);
    void confirmPizza(int t);
    void enterPeople(int t);
    void askUnsent(int t);
    void answerUnsent(int t);
    void printUnsent(int t);
    void togglePizza(int t);

    // Look-ups.
    QString GertecTerminalAddress(int t) const;
    void VerificaSeTerminalEhPreConta(int t);
    bool VerificarSeExisteItemParaImpressao(const QString& table);
    void ApagarItensPendentesMesa(const QString& table);
    // The product by its code as typed and with one to four zeros in front
    // (then by its maker's code when `supplier`): the code matched, empty when none.
    QString findProduct(Term& term, const QString& code, bool supplier);
    double maxQuantity() const;

    TRuzavirDb& db_;
    shell::HubContext& hub_;
    QString model_;
    bool running_ = false;
    std::array<Term, kTerminals> terms_;
};

} // namespace restaurant::internal
