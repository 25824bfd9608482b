/*
 * Registers three record classes that nest: a module lists class mappings, and a mapping lists its
 * properties. Each goes through the same steps: class attributes, key, then the rows of its macro.
 */
#include "model/ibf_class_mapping.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_AreaItemClassMappingModule)

void TIBF_AreaItemClassMappingModule::DescribeClass(ClassBuilder<TIBF_AreaItemClassMappingModule> &builder)
{
    using namespace declare;
    // None of the three classes here gives a DisplayName or DisplayGroupOrder.
    builder.classAttributes(specs(Entity, Automapping, Id));
    builder.key();
    KIRN_MEMBERS_TIBF_AreaItemClassMappingModule(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIBF_AreaItemClassMapping)

void TIBF_AreaItemClassMapping::DescribeClass(ClassBuilder<TIBF_AreaItemClassMapping> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id));
    builder.key();
    KIRN_MEMBERS_TIBF_AreaItemClassMapping(KIRN_DESCRIBE)
}

KIRN_DEFINE_CLASS(TIBF_MappingProperty)

void TIBF_MappingProperty::DescribeClass(ClassBuilder<TIBF_MappingProperty> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Automapping, Id));
    builder.key();
    KIRN_MEMBERS_TIBF_MappingProperty(KIRN_DESCRIBE)
}

} // namespace kirn
