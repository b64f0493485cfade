#pragma once
// The effect settings the drawing and the effects read, copied from the
// options every frame by the flight screen.

struct EffectSettings {
    bool dynamic_stars, leak_damage, impact_damage, exploding_child_particles, explosion_fragments;
    bool pte_grass, pte_trees, pte_flocks, pte_ocean_detail_mesh, pte_ocean_detail_texture;
    bool pte_ground_detail_mesh, pte_ground_detail_texture, pte_cloud_plane, pte_no_cloud_shader;
    bool pte_no_ocean_shader, flight_path_trails, specular_lighting;
};
extern EffectSettings effect_settings;
