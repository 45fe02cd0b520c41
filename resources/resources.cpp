// Anchor for the embedded resources of the application.
namespace zor_resources_anchor {
int anchor = 0;
}
