#pragma once
// TKvColorComboBox: a drop-down list of colour swatches (each entry a swatch and the colour's
// name; the item data is the 32-bit ARGB value). Choosing an entry, or setColor from code,
// changes Color; a colour that is not in the list is added as an entry of its own ("#AARRGGBB")
// so that stored values are kept as they are. No colour dialog is involved.
#include <QComboBox>
#include <QIcon>

class TKvColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TKvColorComboBox(QWidget* parent = nullptr);

    quint32 Color() const;
    // Selects the entry of Value, adding it when missing. Emits OnChange when the colour changes.
    void setColor(quint32 Value);
    // The entry holding Value, or -1.
    int IndiceDaCor(quint32 Value) const;

    // A swatch of the colour (checkerboard under translucent colours), with a grey border.
    static QIcon Amostra(quint32 Cor, QSize Tamanho = QSize(28, 14));

signals:
    void OnChange(quint32 Cor);

private:
    quint32 FUltima = 0;
};
