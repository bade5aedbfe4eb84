#include "Params.h"

#include "SqlScan.h"
#include "sys/Exception.h"

#include <cctype>

namespace {

bool isNameByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

void Param::loadBlob(std::string bytes)
{
    if (bytes.empty())
        clear();
    else
        value_ = Text{std::move(bytes)};
}

std::string Param::literal(const std::function<std::string(std::string_view)>& quote) const
{
    struct Visitor {
        const std::function<std::string(std::string_view)>& quote;
        std::string operator()(std::monostate) const { return "NULL"; }
        std::string operator()(int32_t value) const { return std::to_string(value); }
        std::string operator()(const Text& text) const { return quote(text.bytes); }
        std::string operator()(DateTime value) const
        {
            return quote(value.date().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
        }
    };
    return std::visit(Visitor{quote}, value_);
}

void Params::parse(std::string sql)
{
    std::vector<Param> previous = std::move(params_);
    params_.clear();
    places_.clear();
    sql_ = std::move(sql);
    const std::vector<SqlRegion> regions = scanSql(sql_);
    for (size_t i = 0; i + 1 < sql_.size(); ++i) {
        if (regions[i] != SqlRegion::Code || sql_[i] != ':')
            continue;
        if ((i > 0 && sql_[i - 1] == ':') || !isNameByte(sql_[i + 1]))
            continue;
        size_t end = i + 1;
        while (end < sql_.size() && isNameByte(sql_[end]) && regions[end] == SqlRegion::Code)
            ++end;
        places_.push_back({i, end, paramIndex(QString::fromLatin1(sql_.data() + i + 1, static_cast<int>(end - i - 1)),
                                              previous)});
        i = end - 1;
    }
}

// The index of the named parameter, made when the name first appears (keeping an earlier value).
size_t Params::paramIndex(const QString& name, const std::vector<Param>& previous)
{
    if (const Param* param = find(name))
        return static_cast<size_t>(param - params_.data());
    Param param(name);
    for (const Param& old : previous)
        if (old.name().compare(name, Qt::CaseInsensitive) == 0)
            param = old;
    params_.push_back(std::move(param));
    return params_.size() - 1;
}

const Param* Params::find(const QString& name) const
{
    for (const Param& param : params_)
        if (param.name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

Param& Params::byName(const QString& name)
{
    if (const Param* param = find(name))
        return const_cast<Param&>(*param);
    throw Exception(QStringLiteral("Parameter '%1' nicht gefunden").arg(name));
}

std::string Params::bind(const std::function<std::string(std::string_view)>& quote) const
{
    std::string bound;
    bound.reserve(sql_.size() + 64);
    size_t copied = 0;
    for (const Place& place : places_) {
        bound.append(sql_, copied, place.begin - copied);
        bound += params_[place.param].literal(quote);
        copied = place.end;
    }
    bound.append(sql_, copied, std::string::npos);
    return bound;
}

std::string sqlBytes(const QStringList& lines)
{
    return toAnsi(lines.join(QLatin1Char('\n')));
}
