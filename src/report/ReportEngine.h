#pragma once

// The report engine in one include.
//
// Building a sheet in code (ReportModel.h):
//     TTiskoveSestavy sheet;                     // A4 portrait, 793 x 1121 pixels
//     sheet.Okraje.setLevy(15);                  // margins in mm, bands re-laid out
//     sheet.Zdroj_dat = &records;                // a ReportDataSet (ReportDataSet.h)
//     TPruhReportu* head = sheet.addBand(rbZahlaviStranky, 46, "Hlavicka");
//     TPruhReportu* detail = sheet.addBand(rbDetaily, 22, "Detaily");
//     auto* t = detail->add<TDBText>();          // items in child order, owned by the band
//     t->DataSource = &records; t->DataField = "Popis";
//     t->Left = 8; t->Top = 2; t->Width = 65; t->Height = 17;
//     t->Font = ReportFont("Courier New", 12);   // name, character height in pixels
//     detail->OnGenerate = [](TPruhReportu*, ReportItem* item, bool) { ... };
//
// Pages (PageGenerator.h):
//     TVexoWMFGenerator gen; gen.setClock(&clock);
//     gen.Generate(sheet);                       // throws vrn::Error (ReportDesignError for
//                                                // a design that fits on no page)
//     TVexoPageList pages = gen.takePages();     // pages.count(), pages.page(i) is a QPicture
//                                                // in sheet pixels, pages.pageSize()
//     pages.drawPage(painter, i, targetRect);    // replay stretched onto screen/printer/image
//
// Text, HTML and SYLK (FileGenerators.h):
//     TVexoTextGenerator txt; txt.ColPx = w / Sirka_sloupce; txt.RowPx = h / Vyska_sloupce;
//     txt.Generate(sheet); saveReportLines(txt.lines(), base + ".txt");
//     TVexoHTMLGenerator html; html.FileBase = base; html.Title = sheet.Tiskarna.Nadpis;
//     html.Generate(sheet); saveReportLines(html.lines(), base + ".HTML");
//     TVexoSLKGenerator slk; slk.FileName = dir + "/" + name + ".slk"; slk.Generate(sheet);
//
// Fonts: call installFontSubstitutes() (Fonts.h) once at start; the program also calls
// setScreenPixelsPerInch() with the display's resolution (96 when none is known).

#include "report/FileGenerators.h"
#include "report/Fonts.h"
#include "report/PageGenerator.h"
#include "report/ReportDataSet.h"
#include "report/ReportGenerator.h"
#include "report/ReportModel.h"
