// Shared by every shader: the frame block that the renderer fills once a camera, and the object's placement.
// The block's layout is mirrored by the renderer (FrameBlock): change both together.
layout(std140) uniform Frame {
    mat4 _View;
    mat4 _Projection;
    mat4 _ViewProjection;
    mat4 _InverseViewProjection;
    mat4 _ShadowMatrix;
    vec4 _CameraPosition;
    vec4 _SunDirection;     // xyz towards the sun; w is 1 when there is a sun
    vec4 _SunColor;         // rgb times intensity; a is the shadow strength
    vec4 _AmbientSH[9];     // third-order harmonics, rgb
    vec4 _FogColor;
    vec4 _FogParams;        // start, end, 1 / (end - start), 1 when fog is on
    vec4 _ShadowParams;     // 1 when there is a shadow map, normal offset (m), fade start (m), shadow distance (m)
    vec4 _Time;             // seconds, sin, cos of seconds, frame time
    vec4 _ScreenParams;     // width, height, 1 / width, 1 / height of the camera's pixels
    vec4 _LightPosition[8]; // xyz; w is 1 for a point light, 2 for a spot
    vec4 _LightColor[8];    // rgb times intensity; w is 1 / range^2
    vec4 _LightSpot[8];     // direction the spot shines; w is the cosine of half its angle
    vec4 _LightCount;       // x: lights in use
};

uniform mat4 _ObjectToWorld;
