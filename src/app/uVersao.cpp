/*
 * Compares two version texts by parsing both into three integers and letting the first differing
 * part decide.
 */
#include "uVersao.h"

#include <QStringList>

namespace {
// Reads one part of a version as a whole number: digits only.
bool LerParte(const QString& parte, qint64* valor)
{
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow; nineteen
    // might.
    if (parte.isEmpty() || parte.size() > 18)
        return false;
    for (const QChar c : parte)
        if (c < u'0' || c > u'9')
            return false;
    *valor = parte.toLongLong();
    return true;
}

bool LerVersao(QString texto, qint64 partes[3])
{
    texto.remove(u'"');
    const QStringList lista = texto.trimmed().split(u'.');
    if (lista.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!LerParte(lista[i], &partes[i]))
            return false;
    return true;
}
}  // namespace

namespace Atualizacao {
bool CompareVersion(const QString& Publicada, const QString& Atual)
{
    qint64 p[3], a[3];
    if (!LerVersao(Publicada, p) || !LerVersao(Atual, a))
        return false;
    // 1.10.0 beats 1.9.5: the first parts tie, then 10 exceeds 9 as numbers. Equal versions give
    // false.
    for (int i = 0; i < 3; ++i)
        if (p[i] != a[i])
            return p[i] > a[i];
    return false;
}
}  // namespace Atualizacao
