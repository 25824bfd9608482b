// The methods of "KIRN" as scripts call them.
#include "rules/data_accessor.h"

namespace kirn {

namespace {

TDataAccessor &self(script::ScriptObject &object)
{
    return static_cast<TDataAccessor &>(object);
}

QString text(const script::Value &value)
{
    return value.toString();
}

} // namespace

std::shared_ptr<const script::ScriptClass> TDataAccessor::ScriptClassDescription()
{
    static const std::shared_ptr<const script::ScriptClass> description = [] {
        auto c = std::make_shared<script::ScriptClass>(QStringLiteral("TDataAccessor"));
        using Args = std::span<script::Value>;
        c->addMethod(QStringLiteral("GetProperty"), 1, 1,
            [](script::ScriptObject &o, Args a) { return self(o).GetProperty(text(a[0])); });
        c->addMethod(QStringLiteral("SetProperty"), 2, 2, [](script::ScriptObject &o, Args a) {
            self(o).SetProperty(text(a[0]), a[1]);
            return script::Value();
        });
        c->addMethod(QStringLiteral("HasAreaItemNotes"), 0, 0,
            [](script::ScriptObject &o, Args) { return script::Value(self(o).HasAreaItemNotes()); });
        c->addMethod(QStringLiteral("SearchGlobal"), 3, 3, [](script::ScriptObject &o, Args a) {
            return self(o).SearchGlobal(text(a[0]), text(a[1]), a[2].toBool());
        });
        c->addMethod(QStringLiteral("SearchGlobalExistingItemIDS"), 1, 1,
            [](script::ScriptObject &o, Args a) { return self(o).SearchGlobalExistingItemIDS(text(a[0])); });
        c->addMethod(QStringLiteral("GetPropertyGlobal"), 3, 3, [](script::ScriptObject &o, Args a) {
            return self(o).GetPropertyGlobal(text(a[0]), text(a[1]), text(a[2]));
        });
        c->addMethod(
            QStringLiteral("GetAreaNames"), 0, 0, [](script::ScriptObject &o, Args) { return self(o).GetAreaNames(); });
        c->addMethod(QStringLiteral("GetPropertyGlobalRecommended"), 3, 3, [](script::ScriptObject &o, Args a) {
            return self(o).GetPropertyGlobalRecommended(text(a[0]), text(a[1]), text(a[2]));
        });
        c->addMethod(QStringLiteral("SetPropertyRecommended"), 4, 4, [](script::ScriptObject &o, Args a) {
            self(o).SetPropertyRecommended(text(a[0]), text(a[1]), text(a[2]), a[3]);
            return script::Value();
        });
        c->addMethod(QStringLiteral("SearchGlobalRecommendedItemIDS"), 1, 1,
            [](script::ScriptObject &o, Args a) { return self(o).SearchGlobalRecommendedItemIDS(text(a[0])); });
        c->addMethod(QStringLiteral("GetRecommendedTargetIDs"), 2, 2,
            [](script::ScriptObject &o, Args a) { return self(o).GetRecommendedTargetIDs(text(a[0]), text(a[1])); });
        c->addMethod(QStringLiteral("GetProposalIDs"), 0, 0,
            [](script::ScriptObject &o, Args) { return self(o).GetProposalIDs(); });
        addNavigationMethods(*c);
        addGlobalMethods(*c);
        addUiServiceMethods(*c);
        return c;
    }();
    return description;
}

} // namespace kirn
