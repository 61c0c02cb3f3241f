/*
 * Loads libcanberra at run time and keeps its entry points together with one context. The first
 * call to any accessor does the work, and the outcome, failure included, lasts for the rest of the
 * run.
 */
#include "core/SoundContext.h"

#include <canberra.h>

#include <dlfcn.h>

namespace {

struct Canberra
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    SoundContext::Play play = nullptr;
    SoundContext::Cancel cancel = nullptr;
    ca_context* context = nullptr;
};

const Canberra& canberra()
{
    static const Canberra library = [] {
        Canberra made;
        // RTLD_NOW resolves undefined functions during the load, so an unusable library shows up
        // here as a null handle and not in the middle of a later call.
        void* handle = ::dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return made;
        made.create = reinterpret_cast<decltype(&ca_context_create)>(::dlsym(handle, "ca_context_create"));
        made.changeProps =
            reinterpret_cast<decltype(&ca_context_change_props)>(::dlsym(handle, "ca_context_change_props"));
        made.play = reinterpret_cast<SoundContext::Play>(::dlsym(handle, "ca_context_play"));
        made.cancel = reinterpret_cast<SoundContext::Cancel>(::dlsym(handle, "ca_context_cancel"));
        // One missing symbol discards them all, so a context is never paired with a null function
        // pointer.
        if (!made.create || !made.changeProps || !made.play || !made.cancel)
            return Canberra{};
        ca_context* context = nullptr;
        // The function pointers are set here even on failure, so callers must test get(), not
        // play() or cancel().
        if (made.create(&context) != CA_SUCCESS)
            return made;
        made.changeProps(context, CA_PROP_APPLICATION_NAME, "Kestrum", CA_PROP_APPLICATION_ID,
                         "org.kestrum.Kestrum", nullptr);
        made.context = context;
        return made; // the library stays open for the rest of the run
    }();
    return library;
}

} // namespace

namespace SoundContext {

ca_context* get()
{
    return canberra().context;
}

Play play()
{
    return canberra().play;
}

Cancel cancel()
{
    return canberra().cancel;
}

} // namespace SoundContext
