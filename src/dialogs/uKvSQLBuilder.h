// TKvSQLBuilder: a fixed SELECT statement plus named, optional criteria and bracket placeholders,
// producing the statement a search dialog runs. Edits SQL text only; knows nothing of databases.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

class TKvSQLBuilder;

// An item of a TKvCollection; its index is kept by the collection that holds it (-1 when it is held by none).
class TKvCollectionItem {
public:
    virtual ~TKvCollectionItem() = default;
    int Index() const { return FIndex; }
    // Name shown for the item: its name, or "Item <index>" when unnamed.
    virtual QString DisplayName() const = 0;

protected:
    QString NomeOuPadrao(const QString& nome) const;

private:
    template <typename> friend class TKvCollection;
    int FIndex = -1;
};

// An ordered collection that owns its items and remembers the builder that owns it.
template <typename TItem> class TKvCollection {
public:
    explicit TKvCollection(TKvSQLBuilder* owner = nullptr) : FOwner(owner) {}
    TKvCollection(const TKvCollection&) = delete;
    TKvCollection& operator=(const TKvCollection&) = delete;
    virtual ~TKvCollection() = default;

    TKvSQLBuilder* Owner() const { return FOwner; }
    void setOwner(TKvSQLBuilder* owner) { FOwner = owner; }

    int Count() const { return static_cast<int>(FItems.size()); }
    // A new item at the end; the collection owns it.
    TItem* Add() { return Insert(Count()); }
    // A new item at index (clamped to 0..Count()); the collection owns it.
    TItem* Insert(int index)
    {
        index = std::clamp(index, 0, Count());
        auto* item = FItems.insert(FItems.begin() + index, std::make_unique<TItem>())->get();
        Renumerar();
        return item;
    }
    void Delete(int index)
    {
        if (index >= 0 && index < Count()) {
            FItems.erase(FItems.begin() + index);
            Renumerar();
        }
    }
    void Clear() { FItems.clear(); }
    // The item at index, or nullptr when out of range.
    TItem* Items(int index) const { return index >= 0 && index < Count() ? FItems[index].get() : nullptr; }
    TItem* operator[](int index) const { return Items(index); }
    // Copies value into the item at index (Assign); an index out of range changes nothing.
    void setItems(int index, const TItem& value)
    {
        if (TItem* item = Items(index))
            item->Assign(value);
    }

private:
    void Renumerar()
    {
        for (int i = 0; i < Count(); ++i)
            FItems[i]->FIndex = i;
    }

    TKvSQLBuilder* FOwner;
    std::vector<std::unique_ptr<TItem>> FItems;
};

// One named SQL condition; may contain placeholders.
class TCriterionItem : public TKvCollectionItem {
public:
    QString Name() const { return FName; }
    void setName(const QString& name) { FName = name.trimmed(); }
    bool Enabled() const { return FEnabled; }
    void setEnabled(bool enabled) { FEnabled = enabled; }
    QString Criterion() const { return FCriterion; }
    void setCriterion(const QString& criterion) { FCriterion = criterion; }

    // Copies Name, Enabled and Criterion.
    void Assign(const TCriterionItem& outro);
    QString DisplayName() const override { return NomeOuPadrao(FName); }

private:
    QString FName;
    bool FEnabled = true;
    QString FCriterion;
};

class TCriteria : public TKvCollection<TCriterionItem> {
public:
    using TKvCollection::TKvCollection;
    // The first criterion whose Name equals name ignoring case, or nullptr.
    TCriterionItem* criterionByName(const QString& name) const;
};

// One placeholder and the text that replaces it.
class TStringParam : public TKvCollectionItem {
public:
    QString Name() const { return FName; }
    void setName(const QString& name) { FName = name; }
    QString Value() const { return FValue; }
    void setValue(const QString& value) { FValue = value; }

    // Copies Name and Value.
    void Assign(const TStringParam& outro);
    QString DisplayName() const override { return NomeOuPadrao(FName); }

private:
    QString FName;
    QString FValue;
};

class TStringParams : public TKvCollection<TStringParam> {
public:
    using TKvCollection::TKvCollection;
    // The first parameter whose Name equals name ignoring case, or nullptr.
    TStringParam* ParamByName(const QString& name) const;
    // Index of that parameter, or -1.
    int IndexOf(const QString& paramName) const;
};

class TKvSQLBuilder : public QObject {
    Q_OBJECT

public:
    explicit TKvSQLBuilder(QObject* parent = nullptr);
    ~TKvSQLBuilder() override;

    // The base statement, one line per entry. Writing it clears StringParams and collects them again.
    QStringList SQL() const { return FSQL; }
    void setSQL(const QStringList& sql);

    // The criteria; the builder owns them. Writing replaces (and frees) the collection held.
    TCriteria* Criteria() const { return FCriteria.get(); }
    void setCriteria(std::unique_ptr<TCriteria> criteria);

    // The placeholders collected so far, with their values.
    TStringParams* StringParams() const { return FStringParams.get(); }

    // The statement produced by the last prepareSQL, one line per entry, and as one text.
    QStringList PreparedSQL() const { return FPreparedSQL; }
    QString PreparedSQLText() const;

    // After the stored settings are in place: collects the placeholders anew.
    void Loaded();

    // Builds PreparedSQL from SQL, the enabled criteria and the placeholder values.
    void prepareSQL();
    // Adds an empty-valued parameter for every placeholder in texto not yet collected (names ignore case).
    void fetchStringParams(const QString& texto);
    // fetchStringParams on the base statement, then on every criterion, enabled or not.
    void fetchAllStringParams();

    TCriterionItem* getCriterion(const QString& name) const;
    // Copies value into the criterion of that name; nothing happens when there is none.
    void setCriterion(const QString& name, const TCriterionItem& value);
    // Copies of the enabled criteria, in order.
    std::unique_ptr<TCriteria> enabledCriteria() const;

    // Index of the last line holding keyword (ignoring case) outside parentheses opened on that line; -1 if
    // none.
    static int findKeywordLine(const QStringList& lines, const QString& keyword);
    // Puts keyword at the start of a line: replaces its marker {KEYWORD}, or breaks the line before its
    // first upper-case occurrence when that is outside parentheses.
    static QString normalizeKeyword(const QString& text, const QString& keyword);

    // Lines as one text: every line followed by CR LF.
    static QString LinhasParaTexto(const QStringList& linhas);
    // Text split at CR LF, CR or LF; a final line break adds no empty line.
    static QStringList TextoParaLinhas(const QString& texto);

private:
    QString SubstituirMarcadores(const QString& texto) const;

    QStringList FSQL;
    std::unique_ptr<TCriteria> FCriteria;
    std::unique_ptr<TStringParams> FStringParams;
    QStringList FPreparedSQL;
};
