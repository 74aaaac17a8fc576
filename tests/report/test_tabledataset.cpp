/*
 * Runs one report from a real table on disk to printed text lines. Records are posted to the
 * table, an index and a filter narrow and order them, TableDataSet presents that view to the
 * sheet, and the text generator prints it.
 */
#include "data/Database.h"
#include "data/Table.h"
#include "report/ReportEngine.h"
#include "report/TableDataSet.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

// A report over a data-layer table reads the table's view: its filter, order and display texts.
class TestTableDataSet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportReadsTheFilteredTable() {
        QTemporaryDir dir;
        // The directory is declared before the database and the table, so both are destroyed
        // before it is deleted.
        Database db(dir.path() + QStringLiteral("/DATA/"));
        Table t(db, *findTableDef(QStringLiteral("Kody")));
        t.open();
        // The codes are out of order and one is above 9, so both the index and the filter have
        // something to do.
        const QList<QPair<int, QString>> codes{
            {3, "Pily"}, {1, "Vrtačky"}, {12, "Hutnicí technika"}, {2, "Brusky"}};
        for (const auto& [code, text] : codes) {
            t.insert();
            t.field("Kod").setValue(code);
            t.field("Popis").setValue(text);
            t.post();
        }
        t.setIndexName(QStringLiteral("Kod"));
        t.setFilter(QStringLiteral("Kod<10"));
        t.setFiltered(true);

        TableDataSet data(t);
        // The field is named Popis, so this lookup also shows that case is ignored.
        QCOMPARE(data.fieldIndex(QStringLiteral("popis")), 1);
        QCOMPARE(data.fieldAlignment(0), taRightJustify);
        QCOMPARE(data.fieldAlignment(1), taLeftJustify);
        QCOMPARE(data.displayLabel(1), QStringLiteral("Popis kategorie:"));
        // Code 12 fails Kod<10, leaving three of the four records.
        QCOMPARE(data.recordCount(), 3);

        TTiskoveSestavy sheet;
        sheet.Zdroj_dat = &data;
        TPruhReportu* detail = sheet.addBand(rbDetaily, 20, QStringLiteral("Detaily"));
        auto* code = detail->add<TDBText>();
        code->DataSource = &data;
        code->DataField = QStringLiteral("Kod");
        code->Left = 0;
        code->Width = 45;
        code->Height = 18;
        auto* text = detail->add<TDBText>();
        text->DataSource = &data;
        text->DataField = QStringLiteral("Popis");
        text->Left = 90;
        text->Width = 180;
        text->Height = 18;
        TVexoTextGenerator txt;
        // One character cell is 9 by 20 px: the code at 0 takes 45 / 9 = 5 characters, the text
        // starts at column 90 / 9 = 10, and a band is one line high.
        txt.ColPx = 9;
        txt.RowPx = 20;
        txt.Generate(sheet);
        QStringList found;
        for (const QString& l : txt.lines())
            if (!l.trimmed().isEmpty())
                found << l.simplified();
        // simplified() has folded the padding between the columns, so this compares order and
        // texts but not positions.
        QCOMPARE(found, (QStringList{"1 Vrtačky", "2 Brusky", "3 Pily"}));
    }
};

QTEST_MAIN(TestTableDataSet)
#include "test_tabledataset.moc"
