#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

namespace shell {

// One running copy per program folder. The first copy claims the folder's
// name; a second copy finds it, asks it to bring its main window to the
// front, and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& programFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (it now answers the others); false
    // when another copy runs (it has been asked to come to the front).
    bool claim();
    const QString& name() const { return name_; }
    // What a second copy on the folder tells its user before it ends.
    static QString secondCopyText(const QString& programFolder);

signals:
    void activationRequested();

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace shell
