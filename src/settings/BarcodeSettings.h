#pragma once

#include <QString>

namespace vrn {

// "Stitky.ini" in the program directory: the label sheet's margins and the scanner's key
// interval. A missing file, key or an out-of-range value gives the default.
struct BarcodeSettings {
    // Margins of the A4 sheet in whole millimetres. The common 3 × 8 sheets of 70 × 37 mm
    // labels cover the paper edge to edge, so the default is none; a sheet or a printer that
    // places the labels lower or further right is matched here (the labels keep their size).
    int topMargin = 0;  // "Horní okraj"
    int leftMargin = 0; // "Levý okraj"
    // A scanner in keyboard mode types faster than any person: keys at most this many
    // milliseconds apart, ended by Enter, are a scan.
    int scanInterval = 30; // "Interval kláves čtečky"

    static constexpr int MaxMargin = 30;
    static constexpr int MinInterval = 5;
    static constexpr int MaxInterval = 200;

    static QString fileName(const QString& programDir);
    static BarcodeSettings load(const QString& programDir);
    // False with the Czech reason when the file cannot be written.
    bool save(const QString& programDir, QString* error = nullptr) const;
};

} // namespace vrn
