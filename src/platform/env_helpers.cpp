/*
 * Has the host expand environment references in a text and reads the result as an integer, with a
 * default for anything that is not one.
 */
#include "platform/env_helpers.h"

#include "ozra/exception.h"
#include "ozra/trace/trace.h"

// After the project's wrapper of the Windows header.
#include <boost/lexical_cast/try_lexical_convert.hpp>

namespace ozra {

wstring_t ExpandEnvironment(IEnvironment& environment, const wstring_t& text) {
    wstring_t expanded;
    OZRA_CHECK_RESULT(environment.ExpandEnvironmentVars(text, &expanded));
    return expanded;
}

template <class Number>
Number GetEnvironmentIntSetting(IEnvironment& environment, ITracer* tracer, const wstring_t& variable,
                                std::type_identity_t<Number> defaultValue) {
    const wstring_t text = ExpandEnvironment(environment, variable);
    // An undefined variable stays in the text as %Name%, so a remaining percent sign selects the
    // default without a warning.
    if (text.find(u'%') != wstring_t::npos) {
        return defaultValue;
    }
    // The whole text has to convert and fit `Number`: "12ms" or an empty value goes on to the
    // warning.
    if (Number value = 0; boost::conversion::try_lexical_convert(AsWide(text.data()), text.size(), value)) {
        return value;
    }
    OZRA_TRACE(tracer, kWarning) << "Incorrect value for variable " << variable
                                 << ". Variable was assigned by default.";
    return defaultValue;
}

// The template's body is visible only here, so another number type needs its own line.
template int32_t GetEnvironmentIntSetting<int32_t>(IEnvironment&, ITracer*, const wstring_t&, int32_t);
template int64_t GetEnvironmentIntSetting<int64_t>(IEnvironment&, ITracer*, const wstring_t&, int64_t);

}  // namespace ozra
