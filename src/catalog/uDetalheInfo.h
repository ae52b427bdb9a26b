#pragma once
// TDetalheInfo: the record hung on every detail and marketing tile (TItemGaleria::Data): who sees the
// item (Exibir, the stored one-character code) and what it is (Tipo). The tile is its parent, so it
// lives as long as the tile.
#include <QObject>
#include <QString>

enum class TDetalheTipo { tpImagem, tpVideo, tp360 };

class TDetalheInfo : public QObject {
    Q_OBJECT
public:
    TDetalheInfo(const QString& AExibir, TDetalheTipo ATipo, QObject* parent)
        : QObject(parent), Exibir(AExibir), Tipo(ATipo)
    {
    }
    QString Exibir;
    TDetalheTipo Tipo;
    QString Versao;  // the row's change stamp read when it was selected (null: not read)
};

// 'I' image, 'V' video, '3' 360; any other code is shown as an image.
inline TDetalheTipo TipoDetalhe(const QString& Codigo)
{
    if (Codigo == QStringLiteral("V"))
        return TDetalheTipo::tpVideo;
    if (Codigo == QStringLiteral("3"))
        return TDetalheTipo::tp360;
    return TDetalheTipo::tpImagem;
}
