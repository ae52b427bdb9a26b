/*
 * Saves the chosen properties of named controls as text and applies that text back through
 * QMetaObject. Each control becomes a bracketed block with its name on the first line, then one
 * "path:type = value" line per property, where "->" steps into a property that is itself an
 * object. Save walks the properties to build the text; Load splits it into blocks and applies them
 * line by line while arranging is suspended, then realigns. The manager owns the list of layouts
 * and its parent widget is the container searched for controls, so selecting a layout is what
 * loads it.
 */
#include "uKvLayoutManager.h"

#include "uKvControle.h"
#include "uServicos.h"

#include <QLocale>
#include <QMetaProperty>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// The first property index a class adds to Qt's own classes (QObject's objectName and QWidget's
// geometry, visible... are not part of a snapshot).
int PrimeiraPropriedade(const QMetaObject* mo)
{
    // Climbs to the nearest class whose name starts with Q and takes its property count, inherited
    // ones included, as the first index. For TKvPosition that base is QObject with one property,
    // so X is at index 1.
    const QMetaObject* base = mo;
    while (base && !QByteArray(base->className()).startsWith('Q'))
        base = base->superClass();
    return base ? base->propertyCount() : 0;
}

// Finds a property by name in any letter case. Starting after Qt's own properties is essential:
// otherwise "Visible" or "Width" would match the QWidget property before the one the control
// declares. No match gives an invalid property, which callers must test.
QMetaProperty Propriedade(const QObject* Objeto, const QString& Nome)
{
    const QMetaObject* mo = Objeto->metaObject();
    for (int i = PrimeiraPropriedade(mo); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()).compare(Nome, Qt::CaseInsensitive) == 0)
            return p;
    }
    return {};
}

bool ObjetoValorado(const QMetaProperty& p)
{
    return p.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

QString NomeTipo(const QMetaProperty& p)
{
    // Enumerations are tested first because their type id is none of the built-in ones below. The
    // resulting name is informative: ApplyLine skips it and goes by the property's real type.
    if (p.isEnumType())
        return QString::fromLatin1(p.enumerator().name());
    switch (p.metaType().id()) {
    case QMetaType::Bool:
        return u"Boolean"_s;
    case QMetaType::Float:
        return u"Single"_s;
    case QMetaType::Double:
        return u"Double"_s;
    case QMetaType::Int:
        return u"Integer"_s;
    case QMetaType::QString:
        return u"string"_s;
    case QMetaType::QChar:
        return u"Char"_s;
    default:
        break;
    }
    if (ObjetoValorado(p) && p.metaType().metaObject())
        return QString::fromLatin1(p.metaType().metaObject()->className());
    return QString::fromLatin1(p.typeName());
}

// The shortest text that reads back as the same single-precision number.
QString TextoNumero(double v, bool simples)
{
    // Raises the precision until the text reads back equal, so 0.1 held as a float is written
    // "0.1" and not "0.100000001". A NaN never equals itself and falls through to the last line.
    // The C locale keeps the text independent of the user's settings.
    const QLocale c = QLocale::c();
    for (int precisao = 6; precisao <= 17; ++precisao) {
        const QString t = c.toString(v, 'g', precisao);
        const double lido = c.toDouble(t);
        if (simples ? float(lido) == float(v) : lido == v)
            return t;
    }
    return c.toString(v, 'g', 17);
}

QString TextoValor(const QObject* Objeto, const QMetaProperty& p)
{
    if (ObjetoValorado(p))
        return {};
    const QVariant v = p.read(Objeto);
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        const int n = v.toInt();
        // Flags are joined with commas, as in "akLeft,akTop", which is the separator ApplyLine
        // splits on.
        if (p.isFlagType())
            return QString::fromLatin1(e.valueToKeys(n)).replace(u'|', u',');
        return QString::fromLatin1(e.valueToKey(n));
    }
    switch (p.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Float:
        return TextoNumero(v.toDouble(), true);
    case QMetaType::Double:
        return TextoNumero(v.toDouble(), false);
    default:
        return v.toString();
    }
}

}  // namespace

TKvLayoutStyleItem::TKvLayoutStyleItem(TKvLayoutStyleList* Collection)
    : FCollection(Collection), FProperties{u"Position->X"_s, u"Position->Y"_s, u"Visible"_s, u"Anchors"_s,
                                           u"Align"_s,       u"Width"_s,       u"Height"_s}
{
}

QString TKvLayoutStyleItem::DisplayName() const { return FName.isEmpty() ? u"Novo layout"_s : FName; }

QString TKvLayoutStyleItem::StyleText() const
{
    QString t;
    for (const QString& l : FStyleData)
        t += l + u'\n';
    return t;
}

// Accepts either line ending and drops one final line break, the one StyleText() adds, so text
// taken from there and set again gives the same lines.
void TKvLayoutStyleItem::setStyleText(const QString& Texto)
{
    QString t = Texto;
    t.replace(u"\r\n"_s, u"\n"_s);
    if (t.endsWith(u'\n'))
        t.chop(1);
    FStyleData = t.isEmpty() ? QStringList() : t.split(u'\n');
}

// Goes from the list to its owner, the manager, and on to the manager's parent. It is null if a
// link is missing or that parent is not a widget.
QWidget* TKvLayoutStyleItem::Container() const
{
    QObject* dono = FCollection ? FCollection->Owner() : nullptr;
    return dono ? qobject_cast<QWidget*>(dono->parent()) : nullptr;
}

void TKvLayoutStyleItem::Save()
{
    QWidget* container = Container();
    if (!container) {
        Mensagens::Informacao(u"Container não encontrado"_s);
        return;
    }
    // WriteProperties compares lower-case paths, so the filter is lowered first. This changes the
    // stored list itself, and Properties() shows it afterwards.
    for (QString& p : FProperties)
        p = p.toLower();
    QString texto;
    for (const QString& nome : FControls) {
        const QObject* c = container->findChild<QObject*>(nome.trimmed());
        if (!c)
            continue;
        texto += u'[' + c->objectName() + u'\n';
        WriteProperties(QString(), c, texto);
        // Drops the last line break so that the closing bracket follows the last value directly.
        if (texto.endsWith(u'\n'))
            texto.chop(1);
        texto += u"]\n\n"_s;
    }
    setStyleText(texto);
}

// Emits lines in property index order, not in the order of FProperties. Object properties are
// entered even when not listed themselves, since the filter may name something below them:
// Position is not in the default list, but "Position->X" is, and gives "Position->X:Single = 10".
void TKvLayoutStyleItem::WriteProperties(const QString& Prefixo, const QObject* Objeto, QString& Texto) const
{
    const QMetaObject* mo = Objeto->metaObject();
    for (int i = PrimeiraPropriedade(mo); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QString caminho = Prefixo + QString::fromLatin1(p.name());
        if (FProperties.contains(caminho.toLower()))
            Texto += caminho + u':' + NomeTipo(p) + u" = "_s + TextoValor(Objeto, p) + u'\n';
        if (ObjetoValorado(p))
            if (const QObject* filho = p.read(Objeto).value<QObject*>())
                WriteProperties(caminho + u"->"_s, filho, Texto);
    }
}

// Reads "[Painel", a line break and "Width:Single = 80]" as Name "Painel" and Data "Width:Single =
// 80". Text between blocks is ignored. A closing bracket ends the block wherever it stands, so
// values must not contain one.
QList<TKvTextComponent> TKvLayoutStyleItem::Blocos(const QString& Texto)
{
    QList<TKvTextComponent> blocos;
    qsizetype i = Texto.indexOf(u'[');
    while (i >= 0) {
        const qsizetype fimLinha = Texto.indexOf(u'\n', i);
        if (fimLinha < 0)
            break;
        TKvTextComponent b;
        b.Name = Texto.mid(i + 1, fimLinha - i - 1).trimmed();
        const qsizetype fecha = Texto.indexOf(u']', fimLinha + 1);
        b.Data = Texto.mid(fimLinha + 1, (fecha < 0 ? Texto.size() : fecha) - fimLinha - 1);
        blocos.append(b);
        // A block left open has already taken the rest of the text, so nothing remains to scan.
        if (fecha < 0)
            break;
        i = Texto.indexOf(u'[', fecha + 1);
    }
    return blocos;
}

void TKvLayoutStyleItem::Load()
{
    QWidget* container = Container();
    if (!container)
        return;
    const QList<TKvTextComponent> blocos = Blocos(StyleText());
    QList<QObject*> aplicados;
    {
        // The whole snapshot first, then one arrangement: a docked control's order comes from the
        // position the snapshot gives it, not from where it stood halfway through.
        const TKvControle::Suspensao suspensao;
        // The k-th block goes to the k-th name in FControls and the block's own Name is not
        // consulted, so both must keep the order they had when saved. Surplus blocks or names are
        // ignored.
        for (qsizetype k = 0; k < blocos.size() && k < FControls.size(); ++k) {
            QObject* c = container->findChild<QObject*>(FControls.at(k).trimmed());
            if (!c)
                continue;
            for (const QString& linha : blocos.at(k).Data.split(u'\n')) {
                if (!linha.trimmed().isEmpty())
                    ApplyLine(c, linha.trimmed());
            }
            aplicados.append(c);
        }
    }
    // Qt repaints what moved, resized, showed or hid; a snapshot that changes nothing repaints
    // nothing (the details page applies one at every selection).
    for (QObject* c : aplicados) {
        // This has to come after the inner scope ends, because Realinhar does nothing while a
        // Suspensao is alive. Objects of other classes keep the applied values without this step.
        if (auto* k = qobject_cast<TKvControle*>(c))
            k->Realinhar();
    }
}

// Applies one line and ignores what it cannot use: an unknown or read-only property, or a value
// that does not parse, leaves the object as it was. "Position->X:Single = 10" first finds
// Position, then calls itself on that object with "X:Single = 10".
void TKvLayoutStyleItem::ApplyLine(QObject* Objeto, const QString& Linha) const
{
    const qsizetype seta = Linha.indexOf(u"->"_s);
    const qsizetype doisPontos = Linha.indexOf(u':');
    // The arrow counts as a path only before the colon, so one inside a typed value is left alone.
    if (seta >= 0 && (doisPontos < 0 || seta < doisPontos)) {
        const QMetaProperty p = Propriedade(Objeto, Linha.left(seta).trimmed());
        if (p.isValid() && ObjetoValorado(p))
            if (QObject* filho = p.read(Objeto).value<QObject*>())
                ApplyLine(filho, Linha.mid(seta + 2));
        return;
    }
    const qsizetype igual = Linha.indexOf(u'=');
    if (igual < 0)
        return;
    // The type part is optional, and a colon after the equals sign belongs to the value.
    const QString nome =
        (doisPontos >= 0 && doisPontos < igual ? Linha.left(doisPontos) : Linha.left(igual)).trimmed();
    const QString valor = Linha.mid(igual + 1).trimmed();
    QMetaProperty p = Propriedade(Objeto, nome);
    if (!p.isValid() || !p.isWritable() || ObjetoValorado(p))
        return;

    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        bool ok = true;
        int v = 0;
        if (p.isFlagType()) {
            for (const QString& chave : valor.split(u',', Qt::SkipEmptyParts)) {
                // One unknown key abandons the whole line, so a set is never applied in part.
                // "akLeft,akTop" gives 1 | 2 = 3, and an empty value clears all flags.
                const int k = e.keyToValue(chave.trimmed().toLatin1().constData(), &ok);
                if (!ok)
                    return;
                v |= k;
            }
        } else {
            v = e.keyToValue(valor.toLatin1().constData(), &ok);
            if (!ok)
                return;
        }
        p.write(Objeto, v);
        return;
    }
    const QLocale c = QLocale::c();
    bool ok = false;
    switch (p.metaType().id()) {
    case QMetaType::QString:
        p.write(Objeto, valor);
        break;
    case QMetaType::QChar:
        if (valor.size() == 1)
            p.write(Objeto, valor.at(0));
        break;
    case QMetaType::Bool:
        if (valor.compare(u"True"_s, Qt::CaseInsensitive) == 0)
            p.write(Objeto, true);
        else if (valor.compare(u"False"_s, Qt::CaseInsensitive) == 0)
            p.write(Objeto, false);
        break;
    case QMetaType::Int: {
        const int v = c.toInt(valor, &ok);
        if (ok)
            p.write(Objeto, v);
        break;
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        QString t = valor;
        // A decimal comma is accepted too: "12,5" reads as 12.5. With a thousands separator,
        // "1,234.5" becomes "1.234.5", fails to parse and is ignored.
        t.replace(u',', u'.');
        const double v = c.toDouble(t, &ok);
        if (ok && qIsFinite(v))
            p.write(Objeto, p.metaType().id() == QMetaType::Float ? QVariant(float(v)) : QVariant(v));
        break;
    }
    default:
        break;
    }
}

TKvLayoutStyleList::TKvLayoutStyleList(QObject* AOwner) : FAOwner(AOwner) {}

// The list owns its items, so pointers returned by Add() end with it.
TKvLayoutStyleList::~TKvLayoutStyleList() { qDeleteAll(FItens); }

TKvLayoutStyleItem* TKvLayoutStyleList::Add()
{
    auto* item = new TKvLayoutStyleItem(this);
    FItens.append(item);
    return item;
}

// Copies the contents into the existing item, which keeps its address and its own collection.
// Index must be within the list.
void TKvLayoutStyleList::setItems(int Index, const TKvLayoutStyleItem& Value)
{
    TKvLayoutStyleItem* item = FItens.at(Index);
    item->setName(Value.Name());
    item->setControls(Value.Controls());
    item->setStyleData(Value.StyleData());
    item->setProperties(Value.Properties());
}

TKvLayoutManager::TKvLayoutManager(QWidget* Form) : QObject(Form), FLayouts(this) {}

// An index outside the list selects nothing and leaves the controls as they are. Choosing the
// current index again is not skipped: it reapplies the layout, undoing changes made since to the
// saved properties.
void TKvLayoutManager::setSelectedLayout(int Value)
{
    if (FLayouts.Count() == 0 || Value < 0 || Value >= FLayouts.Count()) {
        FSelectedLayout = -1;
        return;
    }
    FSelectedLayout = Value;
    FLayouts.Items(Value)->Load();
}
