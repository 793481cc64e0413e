#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

// How scene files get the assets their fields name. Each module registers a loader for its
// asset types (clips, controllers, configs); scene files then name assets by their name alone.
class AssetLoaders {
public:
    // Makes the named asset from files under root (the folder of the build list); on failure
    // returns null and says why in error. The name is a plain file name (no folders, no dots first).
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& root, const std::string& name,
                                                        std::string& error)>;

    struct Entry {
        std::string typeName;
        Loader load;
        // Data assets: a new empty asset and its fields, filled from "<root>/<folder>/<name>.json".
        std::function<std::shared_ptr<Asset>()> make;
        std::function<void(Asset&, FieldVisitor&)> visitFields;
        std::string folder;
    };

    static void Register(std::type_index type, std::string typeName, Loader load);
    // A data asset with VisitFields, written as JSON like a component's fields.
    template <class T> static void RegisterData(std::string typeName, std::string folder) {
        Entry e;
        e.typeName = std::move(typeName);
        e.make = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
        e.visitFields = [](Asset& a, FieldVisitor& v) { static_cast<T&>(a).VisitFields(v); };
        e.folder = std::move(folder);
        Insert(typeid(T), std::move(e));
    }
    static const Entry* Find(std::type_index type);

private:
    static void Insert(std::type_index type, Entry e);
};

} // namespace engine
