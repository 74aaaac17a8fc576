// The connection dialog of the settings' server page: a connection is tried before it is saved,
// a failure keeps the old setting, and no password ever reaches the file.
#include "data/ServerSetting.h"
#include "settings/ui/ServerConnectionDialog.h"
#include "support/PgCluster.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

// One server with a database "vrn" serves the tests of this class, while each test has its own
// temporary program folder, so a setting saved by one is not seen by another.
class TestServerDialog : public QObject {
    Q_OBJECT

    PgCluster m_cluster;

private Q_SLOTS:
    void initTestCase() {
        // A machine without a usable server fails the run instead of skipping it. Qt Test runs no
        // test function after initTestCase() has failed.
        if (const QString why = PgCluster::unavailableReason(); !why.isEmpty())
            QFAIL(qPrintable(why));
        QString error;
        QVERIFY2(m_cluster.start(&error), qPrintable(error));
        QVERIFY2(m_cluster.createDatabase(QStringLiteral("vrn"), &error), qPrintable(error));
    }
    void cleanupTestCase() { m_cluster.stop(); }

    void savesAWorkingServerAndSwitchesBack() {
        QTemporaryDir dir;
        // The closing slash belongs to the value: file names are appended to it directly, as with
        // Error.log below.
        const QString programDir = dir.path() + u'/';
        ScriptedDialogs dialogs;
        ServerConnectionDialog d(programDir, dialogs);
        // With nothing saved the dialog starts on the embedded choice and the server fields are
        // disabled, so the box is cleared before they are filled.
        QVERIFY(d.cbVestavena->isChecked());
        QVERIFY(!d.edServer->isEnabled());
        d.cbVestavena->setChecked(false);
        d.edServer->setText(m_cluster.socketDir());
        d.edPort->setText(QString::number(m_cluster.port()));
        d.edDatabaze->setText(QStringLiteral("vrn"));
        d.edUzivatel->setText(PgCluster::userName());
        // click() runs the handler before it returns, so the result can be read at once without
        // showing the dialog.
        d.tlUlozit->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const QString saved = serverConnection(programDir);
        QCOMPARE(ServerConnection::parse(saved).dbname, QStringLiteral("vrn"));

        // Opened again, it shows the setting; the embedded choice removes it.
        ServerConnectionDialog again(programDir, dialogs);
        QCOMPARE(again.edServer->text(), m_cluster.socketDir());
        again.cbVestavena->setChecked(true);
        again.tlUlozit->click();
        QVERIFY(serverConnection(programDir).isEmpty());
        QVERIFY(dialogs.problems().isEmpty());
    }

    void passwordTypedIntoAFieldNeverReachesTheFile() {
        // The server trusts local users, so a password smuggled in as a keyword of the user
        // field would connect and be stored if the field's text were not kept one value.
        QTemporaryDir dir;
        const QString programDir = dir.path() + u'/';
        ScriptedDialogs dialogs;
        ServerConnectionDialog d(programDir, dialogs);
        d.cbVestavena->setChecked(false);
        d.edServer->setText(m_cluster.socketDir());
        d.edPort->setText(QString::number(m_cluster.port()));
        d.edDatabaze->setText(QStringLiteral("vrn"));
        // Kept as one value this names a user "vrn password=tajne". The cluster has no such role,
        // so the connection must fail even under trust authentication.
        d.edUzivatel->setText(PgCluster::userName() + QStringLiteral(" password=tajne"));
        // The expected message is registered first, because the click below already raises it.
        dialogs.expectMessageContaining(MessageKind::Error, QStringLiteral("se nelze připojit"));
        d.tlUlozit->click();
        // Rejected is also the value of a dialog that was never closed, so this holds while it
        // stays open after the error.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(serverSettingFile(programDir)));
        QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join(u'\n')));
    }

    void failingConnectionKeepsTheOldSetting() {
        QTemporaryDir dir;
        const QString programDir = dir.path() + u'/';
        const QString before = m_cluster.connectionString(QStringLiteral("vrn"));
        // Saved before the dialog is built, which loads it. Only the database name is then
        // changed, so the failure comes from that one field.
        saveServerConnection(programDir, before);
        ScriptedDialogs dialogs;
        ServerConnectionDialog d(programDir, dialogs);
        d.edDatabaze->setText(QStringLiteral("neni_takova"));
        dialogs.expectMessageContaining(MessageKind::Error,
                                        QStringLiteral("se nelze připojit. Server odpověděl:"));
        d.tlUlozit->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // The whole string is compared, so a changed keyword order or quoting would fail as well.
        QCOMPARE(serverConnection(programDir), before);
        QVERIFY(QFile::exists(programDir + QStringLiteral("Error.log")));
        QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join(u'\n')));
    }
};

QTEST_MAIN(TestServerDialog)
#include "test_serverdialog.moc"
