#pragma once

#include <QString>
#include <QTextStream>

#include <algorithm>
#include <vector>

// What every benchmark program shares: the median of its runs and unbuffered output lines.

inline double median(std::vector<double> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline void line(const QString& s) {
    QTextStream out(stdout);
    out << s << '\n';
    out.flush();
}
