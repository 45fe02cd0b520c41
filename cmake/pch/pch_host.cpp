// Hosts the precompiled headers that every target of the same kind reuses.
