// Upgrades an old cash book that predates the VAT rate field: adds the field and gives the
// existing records the rate 0 (they were booked without VAT).
#include "base/Error.h"
#include "base/PrivateFiles.h"
#include "base/ProgramDir.h"
#include "data/Database.h"
#include "data/SqlDialect.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    vrn::makeFilesPrivate();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QString dir = vrn::resolveProgramDir(QCoreApplication::applicationDirPath());
    vrn::setPrivateFolder(dir);
    try {
        vrn::Database db(dir + QStringLiteral("DATA/"));
        const QStringList cols = db.columnNames(QStringLiteral("Pokladna"));
        // Letter case is ignored, so a column named "dph" counts as present. This makes a repeated
        // run harmless: it changes nothing and still ends with 0.
        bool present = false;
        for (const QString& c : cols)
            present = present || c.compare(QLatin1String("DPH"), Qt::CaseInsensitive) == 0;
        if (present) {
            QTextStream(stdout) << "Tabulka Pokladna již pole DPH obsahuje.\n";
            return 0;
        }
        // The new column and its values share one transaction, and the commit comes only after
        // both statements have succeeded.
        vrn::Transaction tx(db);
        db.execSql(QStringLiteral("ALTER TABLE \"Pokladna\" ADD COLUMN \"DPH\" %1")
                       .arg(db.dialect().columnType(vrn::FieldType::Smallint)));
        db.schemaChanged();
        // The column is added without a default, so existing records hold NULL until this
        // statement gives them 0.
        db.execSql(QStringLiteral("UPDATE \"Pokladna\" SET \"DPH\" = 0"));
        tx.commit();
        QTextStream(stdout) << "Tabulka Pokladna byla upravena.\n";
        return 0;
    } catch (const vrn::Error& e) {
        // Only vrn::Error is reported here, with its text on the error stream and exit code 1.
        err << "Úprava tabulky Pokladna selhala: " << e.message() << "\n";
        return 1;
    }
}
