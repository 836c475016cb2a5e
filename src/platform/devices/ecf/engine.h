#pragma once
// The simulated fiscal printer: one engine shared by every maker library's
// facade and by the ecfsim tool. It keeps what a real printer keeps
// (identity, clock, fiscal day, the open document, counters, programming,
// the memories) in files below a root folder, one folder per serial number,
// and refuses what a real printer refuses.
#include <QDate>
#include <QElapsedTimer>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace ecf {

// Why the engine refused a call (None: done). Each facade maps these to its
// library's codes.
enum class Refusal {
    None,
    NoAnswer,        // printer off, silent, or a cable fault
    Injected,        // a "fail" fault: the facade returns Outcome::code
    BadParameter,    // an argument the printer cannot read
    PaperOut,
    DocumentOpen,    // another document is open
    NoDocument,      // no document of the needed kind is open
    BadRegister,     // tax register not programmed
    BadItem,         // no such item
    ItemCancelled,   // the item was cancelled already
    NotClosing,      // payment before the closing started, or the reverse
    Underpaid,
    FormMissing,     // payment form not programmed
    NotLinkable,     // no linkable payment for a linked voucher
    DayClosed,       // the day's Z reduction was made
    ZPending,        // a Z of an earlier day is pending
    MemoryFull,
    CancelNotAllowed,  // the last coupon is no longer the last document
    NotAllowed,      // anything else a printer refuses (empty coupon ...)
};

struct Outcome {
    Refusal refusal = Refusal::None;
    int code = 0;  // for Refusal::Injected
    bool ok() const { return refusal == Refusal::None; }
};

struct Item {
    int number = 0;
    QString code;
    QString description;
    QString reg;             // tax register as the printer knows it ("01", "II" ...)
    QString unit;
    qint64 quantity = 0;     // thousandths
    qint64 unitPrice = 0;    // thousandths of the currency
    qint64 discount = 0;     // cents
    qint64 total = 0;        // cents, before the discount
    bool cancelled = false;
    qint64 net() const { return total - discount; }
};

struct Payment {
    QString form;
    qint64 amount = 0;  // cents
};

// The document open on the printer.
struct Document {
    QString kind;  // "" none, "coupon", "linked", "report", "nonfiscal"
    int coo = 0;
    int ccf = 0;
    QDateTime started;
    QString customerDocument, customerName, customerAddress;
    std::vector<Item> items;
    bool closing = false;           // totalising and paying
    qint64 adjustment = 0;          // cents: negative discount, positive surcharge
    std::vector<Payment> payments;
    QStringList lines;              // report and voucher lines
    QString form;                   // linked voucher's form
    qint64 amount = 0;              // linked voucher's value
    qint64 itemsTotal() const;      // sum of the net of the items not cancelled
    qint64 total() const { return itemsTotal() + adjustment; }
    qint64 paid() const;
};

struct Rate {
    QString reg;     // "01" ...
    QString rate;    // four digits: "1800"
    bool iss = false;
};

struct Form {
    QString name;
    bool linkable = false;
};

struct Reduction {
    int crz = 0;
    int coo = 0;
    int cro = 0;
    QDate date;
    QDateTime made;
    qint64 gt = 0;
    qint64 gross = 0;
    // The day's figures the record-60 reports give after the reduction.
    qint64 discounts = 0, cancellations = 0, surcharges = 0;
    QJsonObject registers;  // register -> amount
};

struct PrinterState {
    QString serial;
    QString model;         // the configured model name it was made for
    QString brand;
    QString modelCode;     // as the printer names itself ("MP-2100 TH FI")
    QString type = QStringLiteral("ECF-IF");
    QString firmware = QStringLiteral("0104");
    QDateTime firmwareDate;
    QString mfAdicional;
    QString userNumber = QStringLiteral("1");
    QString cnpj = QStringLiteral("00000000000191");
    QString ie = QStringLiteral("ISENTO");
    QString application;
    qint64 clockOffset = 0;  // seconds added to the host clock

    int coo = 0, ccf = 0, gnf = 0, grg = 0, cdc = 0, crz = 0, cro = 1;
    qint64 gt = 0;

    // The fiscal day: the date of its first document (null when no day is
    // open), and the date of the last Z reduction. The grand total and the
    // day's gross grow with every item registered, cancelled ones included,
    // so that gross - cancellations - discounts + surcharges is what the
    // coupons that stand add up to; the registers hold what stands.
    QDate dayDate;
    QDate lastZDate;
    qint64 dayGross = 0, dayDiscounts = 0, daySurcharges = 0, dayCancellations = 0;
    QJsonObject dayRegisters;  // register -> amount
    // What the day's coupons that stand were paid with (form -> amount) and
    // the change they gave, as the X and Z readings list them.
    QJsonObject dayForms;
    qint64 dayChange = 0;

    Document doc;
    // The last coupon closed: its COO and payments (linked vouchers and the
    // cancellation of the last coupon read it).
    int lastCouponCoo = 0;
    std::vector<Payment> lastCouponPayments;
    qint64 lastCouponTotal = 0;
    QJsonObject lastCouponRegisters;  // register -> amount, as the day took it
    bool lastCouponCancelled = false;
    // The last COO of the coupon's own linked vouchers (the coupon's when it
    // has none): while no other document follows, the coupon may still be
    // cancelled and take another voucher.
    int lastCouponLinkedCoo = 0;
    int lastDocumentCoo = 0;

    std::vector<Rate> rates;
    std::vector<Form> forms;
    std::vector<Reduction> reductions;

    // The restaurant's open table accounts: table -> its registered items
    // (each as the coupon keeps an item).
    QJsonObject tables;

    // What the last call prints on the paper and writes to the detail
    // memory, with the sizes the two files had before it. It is saved with
    // the state before it is written, so a call cut in the middle is
    // finished when the state is read again.
    struct Output {
        QByteArray journal, memory;
        qint64 journalAt = -1, memoryAt = -1;
        bool empty() const { return journal.isEmpty() && memory.isEmpty(); }
    } output;

    // Saved with the state and with each change after it (see
    // Engine::persist): a change numbered at or below the state's is in it.
    qint64 seq = 0;

    QJsonObject toJson() const;
    // The state without the document's items, the programming, the
    // reductions and the tables: what a call inside a document changes.
    QJsonObject coreJson() const;
    // The same, member by member as JSON text (name, value), in one order.
    std::vector<std::pair<QLatin1StringView, QByteArray>> coreTexts() const;
    // Gives each member of the core to `s` (add, object).
    template <class Sink>
    void core(Sink& s) const;
    static PrinterState fromJson(const QJsonObject& o);
};

// Injected faults, kept in faults.json of the printer's folder.
struct Faults {
    bool off = false;
    bool paperOut = false;
    bool paperLow = false;
    int silent = 0;          // calls left without answer
    bool zPending = false;
    bool memoryFull = false;
    QString foreignSerial;   // the serial the printer answers instead of its own
    struct Fail {
        QString fn;
        int n = 0;           // the n-th call from now
        int code = 0;
        int seen = 0;
    };
    std::vector<Fail> fails;

    QJsonObject toJson() const;
    static Faults fromJson(const QJsonObject& o);
    bool any() const;
};

// The four status values of the last call, in the Bematech sense (other
// facades translate): acknowledgement, first and second status, extended.
struct Status {
    int ack = 6, st1 = 0, st2 = 0, st3 = 0;
};

// The default printer identity for a configured model name.
struct ModelInfo {
    QString brand;
    QString modelCode;
    int serialWidth = 20;
    QString mfAdicional;
};
ModelInfo modelInfo(const QString& model);

class Engine {
public:
    // The root: $ZIVARA_ECFSIM, else "<program folder>/ecfsim".
    static QString defaultRoot();
    explicit Engine(QString root = defaultRoot());

    const QString& root() const { return root_; }
    void setRoot(const QString& root);
    // The model a printer is made for when none is connected yet.
    void setConfiguredModel(const QString& model) { configuredModel_ = model; }
    const QString& configuredModel() const { return configuredModel_; }

    // ------------------------------------------------ one library call
    // Every facade call starts with begin(): it finds the connected printer
    // (making one for the configured model when there is none), reads the
    // state again when another process changed it, reads the faults, and
    // answers NoAnswer or Injected when a fault says so.
    // A status read keeps the status values of the call before it.
    Outcome begin(const QString& fn, bool statusRead = false);
    // Appends the call to calls.jsonl.
    void logCall(const QString& fn, const QStringList& args, int ret, const QJsonObject& extra = {});
    // The time the printer took over its calls so far, from each begin() to
    // its logCall(), in nanoseconds: the device's own share of a sale.
    double callNanos() const { return callNanos_; }
    // The status values that the last operation left.
    const Status& status() const { return status_; }
    void setNoAnswerStatus();

    // ------------------------------------------------ operations (after begin)
    Outcome openCoupon(const QString& document, const QString& name, const QString& address);
    Outcome sellItem(Item item);
    Outcome cancelItem(int number);
    // A discount in cents on an item sold (0: the last one), for the
    // libraries that give it after the item.
    Outcome discountItem(int number, qint64 cents);
    Outcome cancelCoupon();
    Outcome startClosing(qint64 adjustment);  // cents, negative for a discount
    Outcome pay(const QString& form, qint64 amount);
    Outcome endClosing(const QString& message);
    Outcome xReading();
    Outcome zReduction();
    Outcome openDay();
    Outcome cashMovement(bool withdrawal, qint64 amount, const QString& form);
    Outcome openLinkedVoucher(const QString& form, qint64 amount, int coo);
    Outcome reverseLinkedVoucher();
    Outcome openReport();
    Outcome printLine(const QString& text);  // in the open voucher or report
    Outcome closeNonFiscal(const QString& kind);  // "linked" or "report"
    Outcome openDrawer();
    Outcome authenticate();
    Outcome memoryReading(const QString& what);  // printed on the journal

    // The restaurant's table accounts, kept in the printer: an item
    // registered on a table or cancelled there (the first like it), the
    // conference of the table with its discount, the coupon opened with the
    // table's items (the account closed), and a transfer of every item to
    // another table.
    Outcome tableItem(const QString& table, const Item& item, bool cancel);
    Outcome tableConference(const QString& table, qint64 discount);
    Outcome openTableCoupon(const QString& table);
    Outcome transferTable(const QString& from, const QString& to);
    // A rate of the form "1800" or "18,00"; false when it cannot be read.
    bool programRate(const QString& rate, bool iss);
    bool programForm(const QString& name, bool linkable);
    // The programmed form a library's payment code names: a number n of 1
    // or more is the n-th form, 0 and the libraries' negative codes the
    // first (cash); any other text is taken as the form's name.
    QString formByCode(const QString& code) const;
    // The register of the n-th programmed rate (from 1), as sellItem takes
    // it; empty when there is none.
    QString rateByIndex(int n) const;
    // Takes a payment form out of the programming; false when there is none
    // of that name.
    bool removeForm(const QString& name);
    // The basic software's version text ("010500").
    void setFirmware(const QString& version);
    void setApplication(const QString& name);

    // ------------------------------------------------ reads
    const PrinterState& state() const { return state_; }
    QDateTime clock() const;
    QString serialAnswer() const;  // the serial, or the foreign one
    QString printerFolder() const;
    QString statePath() const { return printerFolder() + QStringLiteral("/state.json"); }
    QString journalPath() const { return printerFolder() + QStringLiteral("/journal.txt"); }
    QString callsPath() const { return printerFolder() + QStringLiteral("/calls.jsonl"); }
    QString faultsPath() const { return printerFolder() + QStringLiteral("/faults.json"); }
    QString memoryPath() const { return printerFolder() + QStringLiteral("/mfd.jsonl"); }
    // The changes of the calls made inside the open document since the
    // state was last written whole.
    QString changesPath() const { return printerFolder() + QStringLiteral("/changes.jsonl"); }
    // The documents of the detail memory (one JSON object per document).
    std::vector<QJsonObject> documents() const;
    const Faults& faults() const { return faults_; }
    bool zPending() const;

    // ------------------------------------------------ the tool's work
    QString connectedSerial() const;
    bool connect(const QString& serial);
    // A serial names the printer's folder: letters, digits and "-" only.
    static bool validSerial(const QString& serial);
    // A new printer with that serial and model, connected; false (and
    // nothing touched) for a serial that cannot name a folder.
    bool reset(const QString& serial, const QString& model);
    // Opens a printer's files without a call (the tool): the connected one
    // when no serial is given. False when it has none, or when its state
    // cannot be read (see damaged()).
    bool load(const QString& serial = {});
    // The state file could not be read: every call answers as a printer
    // that does not answer, and the file is kept as it is.
    bool damaged() const { return damaged_; }
    void setClockOffset(qint64 seconds);
    void setFaults(const Faults& faults);
    void save();

    // Amount texts as the printer prints them: "1.234,56".
    static QString money(qint64 cents);
    static QString quantity(qint64 thousandths);
    // A unit price as the coupon prints it: "5,899", "4,00".
    static QString unitPrice(qint64 thousandths);

private:
    QElapsedTimer callTimer_;
    double callNanos_ = 0;
    QString newSerial(const ModelInfo& info) const;
    // Connects the printer named by the root's file (a blank one made when
    // there is none); the stamp of its state file.
    struct FileStamp;
    FileStamp ensurePrinter();
    void reloadIfChanged();
    void reloadIfChanged(const FileStamp& state);
    void readFaults();
    void writeFaults();
    Outcome refuse(Refusal r);
    Outcome done();
    Outcome fiscalDocumentCheck();
    void countDocument(bool fiscal);
    // The last coupon still stands to be cancelled or linked: not cancelled,
    // and followed by nothing but its own linked vouchers.
    bool lastCouponStands() const;
    // Adds a coupon's payments and change to the day's forms (sign -1 takes
    // a cancelled coupon's back out).
    void takePayments(const std::vector<Payment>& payments, qint64 total, int sign);
    // The readings' lines of the programmed forms and the day's change.
    QStringList formLines() const;
    // Both queue into the state's output, written by done() after the state.
    void appendJournal(const QStringList& lines);
    void appendMemory(const QJsonObject& doc);
    void writeOutput();
    void persist();
    void replayChanges(QJsonObject& state);
    QStringList couponHeader(const QString& title) const;
    QStringList couponBlock() const;
    void openDayIfNeeded();

    QString root_;
    QString configuredModel_;
    QString serial_;
    PrinterState state_;
    Faults faults_;
    Status status_;
    bool damaged_ = false;
    // The state file as last read or written: inode and modification time.
    struct FileStamp {
        ino_t inode = 0;
        qint64 mtimeNs = -1;
        qint64 size = -1;
        bool operator==(const FileStamp&) const = default;
        bool exists() const { return size >= 0; }
    };
    static FileStamp stampOf(const QString& path);
    static FileStamp stampFrom(const struct stat& st);
    FileStamp stateStamp_;
    FileStamp changesStamp_;
    // The document the written state holds, the items the call changed, and
    // whether it changed more than a call inside a document does.
    QString savedKind_;
    int savedCoo_ = 0;
    std::vector<int> changedItems_;
    bool wholeState_ = false;
    bool changesCut_ = false;
    // The core's members as the state file and the changes after it give
    // them, once a change is written; empty when not known.
    std::vector<std::pair<QLatin1StringView, QByteArray>> writtenCore_;
    FileStamp faultsStamp_;
    QString connectedRead_;
    FileStamp connectedStamp_;
};

// The process-wide engine that the simulated libraries talk to, as a real
// library keeps one printer connection per process.
Engine& simulator();

} // namespace ecf
