#include "data/SafeFile.h"

#include <QSaveFile>

namespace vrn {

bool saveFileContents(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(f.errorString());
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail(f.error() != QFileDevice::NoError
                            ? f.errorString()
                            : QStringLiteral("Na disku není dost místa."));
        done += n;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace vrn
