#pragma once

#include <memory>
#include <string>
#include <typeindex>

namespace engine {

// Shared data loaded by name from the assets folder: clips, controllers, configs.
class Asset {
public:
    virtual ~Asset() = default;
    std::string name;
};

class AssetRefBase {
public:
    virtual ~AssetRefBase() = default;
    virtual std::type_index assetType() const = 0;
    // False (and unchanged) when the asset has the wrong type.
    virtual bool Assign(std::shared_ptr<Asset> asset) = 0;
    virtual std::shared_ptr<Asset> base() const = 0;
};

// A field holding an asset by shared ownership.
template <class T> class AssetRef final : public AssetRefBase {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> p) : ptr_(std::move(p)) {}
    T* get() const { return ptr_.get(); }
    T* operator->() const { return ptr_.get(); }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return ptr_; }

    std::type_index assetType() const override { return typeid(T); }
    bool Assign(std::shared_ptr<Asset> asset) override {
        if (!asset) {
            ptr_.reset();
            return true;
        }
        auto t = std::dynamic_pointer_cast<T>(asset);
        if (!t) return false;
        ptr_ = std::move(t);
        return true;
    }
    std::shared_ptr<Asset> base() const override { return ptr_; }

private:
    std::shared_ptr<T> ptr_;
};

} // namespace engine
